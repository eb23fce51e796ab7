#include "mainwindow/VhWindowRuns.h"

#include "core/VhMeasurementEngine.h"
#include "core/VhSlotManager.h"
#include "mainwindow/VhLiveControl.h"
#include "mainwindow/VhParamSweep.h"
#include "mainwindow/VhSlotRecords.h"
#include "panels/VhMessage.h"
#include "signal/VhAuditionEngine.h"
#include "tabs/VhCurveStore.h"
#include "tabs/VhJobRecords.h"
#include "tabs/VhRunJobs.h"

#include <algorithm>
#include <utility>

VhWindowRuns::VhWindowRuns (VhMeasurementEngine& measuring, VhSlotManager& slotManager, VhSlotRecords& records,
                            VhLiveControl& liveControl, VhAuditionEngine& player, VhCurveStore& curveStore,
                            const TabList& tabViews, Window windowLinks)
    : engine (measuring), slots (slotManager), slotRecords (records), live (liveControl), audition (player),
      curves (curveStore), tabs (tabViews), window (std::move (windowLinks))
{
}

bool VhWindowRuns::measurementRunning() const
{
    // A run lasts until its results have been taken on the message thread: a job whose thread has
    // ended still holds its completion, which a new start would drop.
    return engine.isThreadRunning() || engine.isCompletionPending();
}

VhTabView& VhWindowRuns::shownTab() const
{
    return *tabs[(size_t) vhTabIndex (window.currentTab())];
}

void VhWindowRuns::runPrimaryAction()
{
    if (measurementRunning())
    {
        engine.signalThreadShouldExit();
        return;
    }
    // The overview and shootout pages run their own jobs (the checkup, the shootout).
    if (window.overviewShown())
        window.startCheckup();
    else if (window.shootoutShown())
        window.startShootout();
    else
        startMeasurement();
}

void VhWindowRuns::measureIfIdle()
{
    if (! measurementRunning() && slots.loadedSlotCount() > 0)
        startMeasurement();
}

bool VhWindowRuns::refuseMeasurement()
{
    const auto& entry = vhTabEntry (window.currentTab());
    if (entry.slotsNeeded > 1 && slots.loadedSlotCount() < entry.slotsNeeded)
    {
        showMessage (window.component, entry.title, "Load plugins into BOTH slots to compare them.", false);
        return true;
    }
    // A tab that plays an instrument notes needs no input; the others send test signals through
    // the plug-in, into each slot where they compare two.
    if (! entry.playsNotes && (! slotRecords.anySlotTakesAudio() || (entry.slotsNeeded > 1 && slotRecords.anySlotIsInstrument())))
    {
        showMessage (window.component, "THIS TAB NEEDS AN AUDIO INPUT",
                     "An instrument has none, so test signals cannot go through it. SOFTWARE plays it notes instead.",
                     false);
        return true;
    }
    return false;
}

void VhWindowRuns::startMeasurement()
{
    if (measurementRunning() || slots.loadedSlotCount() == 0 || ! shownTab().hasMeasurement())
        return;
    if (refuseMeasurement())
        return;
    if (shownTab().askForMissingInput())
        return;

    runTitle = tabTitle (window.currentTab());
    window.saveViewState();
    live.stopForRun();
    audition.stop();

    if (prepareLoadedSlots (true))
    {
        slotRecords.snapshotSlotParameters ({ runTitle });

        VhRunContext run;
        run.engine = &engine;
        run.slots = snapshotRunSlots (slots);
        run.title = runTitle;
        if (shownTab().startTabJob (run))
            window.startTicks();
    }
    // The page shows the run measuring, or live analysis off when nothing started.
    window.contentChanged();
}

bool VhWindowRuns::prepareLoadedSlots (bool sayWhenBusy)
{
    for (const auto& slot : slots.slots)
        if (slot->memberCount() > 0 && ! prepareSlot (*slot, sayWhenBusy))
            return false;
    return true;
}

bool VhWindowRuns::prepareSlot (VhPluginSlot& slot, bool sayWhenBusy)
{
    // Long enough for a block of any sane plug-in, short enough that the window never seems stuck.
    constexpr int waitForABlockMs = 1000;
    if (slot.prepareWithin (window.sampleRate(), 512, waitForABlockMs))
        return true;
    if (sayWhenBusy)
        showMessage (window.component, "Plugin busy",
                     slot.getDisplayName() + " has not returned from its last block, so nothing was started.", true);
    return false;
}

void VhWindowRuns::jobFinished (bool cancelled)
{
    slotRecords.jobFinished (cancelled);
    if (std::exchange (resultsIn, false))
    {
        // The results show in one build: with live analysis back on where it may run, and with
        // the measured traces kept from the chart that build makes.
        window.stopTicks();
        live.resumeAfterRun();
        curves.storeMeasuredTracesOfNextBuild();
        window.rebuildChart();
    }
    else
    {
        live.resumeAfterMeasure (! cancelled);
        // A cancelled run leaves the page as it was.
        if (cancelled)
            window.contentChanged();
    }
    window.jobEnded();
}

void VhWindowRuns::startParamSweep (int slotIndex, int parameter)
{
    if (measurementRunning() || slotIndex < 0 || slotIndex >= (int) slots.slots.size())
        return;
    auto& slot = *slots.slots[(size_t) slotIndex];
    auto* plugin = slot.firstPlugin();
    // An index beyond the knob list would measure nothing and then empty the current curves.
    if (plugin == nullptr || parameter < 0 || parameter >= plugin->getParameters().size())
        return;

    window.saveViewState();
    live.stopForRun();
    audition.stop();
    window.closeExplanation();
    // The tab that shows parameter sweeps says what level they measure at.
    const auto sweepView = std::find_if (tabs.begin(), tabs.end(), [] (const auto& view) { return view->paramSweepLevelDb().has_value(); });
    jassert (sweepView != tabs.end());
    const auto sweepTab = vhTabNearest ((int) std::distance (tabs.begin(), sweepView));
    if (prepareSlot (slot, true))
    {
        const auto sweepTabName = tabTitle (sweepTab);
        slotRecords.snapshotSlotParameters ({ sweepTabName });

        VhParamSweepSpec spec;
        spec.slot = &slot;
        spec.parameter = parameter;
        spec.curve.levelDb = *(*sweepView)->paramSweepLevelDb();
        spec.curve.sampleRate = window.sampleRate();
        spec.curve.channelMode = 0;
        spec.stageText = sweepTabName;
        auto* measuring = &engine;
        const auto started = startRecordingJob (
            engine, [spec, measuring] (VhJobRecords& records) { runParamSweep (spec, *measuring, records.curves); },
            [this, sweepTab] (VhJobRecords&& records) {
                tabs[(size_t) vhTabIndex (sweepTab)]->takeParamSweep (std::move (records.curves));
                live.magnitudeRange().forget();
                window.showSweepTab (sweepTab);
                finishRun();
            });
        if (started)
            window.startTicks();
    }
    window.contentChanged();
}

float VhWindowRuns::shownProgress() const
{
    return progress.jobSeen == engine.runCount() ? progress.smoothed : 0.0f;
}

void VhWindowRuns::stepProgress()
{
    progress.advance (engine.runCount(), engine.stageStartProgress(), engine.stageEndProgress(), engine.stageProgress(),
                      juce::Time::getMillisecondCounterHiRes());
}

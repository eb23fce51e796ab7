/*
 * Starts and stops tab measurements and parameter sweeps. A tab run first passes checks that can
 * refuse it, then saves state, restarts live, stops the audition, prepares the loaded slots,
 * snapshots their parameters and hands a run context to the shown tab. A sweep takes a similar
 * path but brings its own job, whose completion callback files the curves and switches to the tab
 * that shows them. The 33 ms timer is started only once a job has been accepted.
 */
#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhParamSweep.h"
#include "panels/VhMessage.h"
#include "tabs/VhJobRecords.h"

void VhMainComponent::runPrimaryAction()
{
    if (measurementRunning())
    {
        // This only asks the thread to exit and returns at once, so the run still counts as
        // running until its job notices the request.
        engine->signalThreadShouldExit();
        return;
    }
    // The overview and shootout pages run their own jobs (the checkup, the shootout).
    if (state->isOverviewShown())
        startCheckup (false);
    else if (state->isShootoutShown())
        pageJobs().startShootout();
    else
        startMeasurement();
}

void VhMainComponent::measureIfIdle()
{
    if (! measurementRunning() && slotManager->loadedSlotCount() > 0)
        startMeasurement();
}

float VhMainComponent::shownProgress() const
{
    // A smoothed value from an earlier job must not show: with jobSeen at 3 and runCount() at 4
    // this gives 0 until the progress state has caught up with job 4.
    return progress.jobSeen == engine->runCount() ? progress.smoothed : 0.0f;
}

// True means refused, and the user has already been told why, so the caller just returns.
bool VhMainComponent::refuseMeasurement()
{
    const auto& entry = vhTabEntry (state->currentTab());
    // A comparing tab that needs 2 slots is refused with 1 loaded. Tabs that need one slot pass
    // here, since startMeasurement() has already turned away an empty rack.
    if (entry.slotsNeeded > 1 && slotManager->loadedSlotCount() < entry.slotsNeeded)
    {
        showMessage (*this, entry.title, "Load plugins into BOTH slots to compare them.", false);
        return true;
    }
    // A tab that plays an instrument notes needs no input; the others send test signals through
    // the plug-in, into each slot where they compare two.
    if (! entry.playsNotes && (! slotRecords->anySlotTakesAudio() || (entry.slotsNeeded > 1 && slotRecords->anySlotIsInstrument())))
    {
        showMessage (*this, "THIS TAB NEEDS AN AUDIO INPUT",
                     "An instrument has none, so test signals cannot go through it. SOFTWARE plays it notes instead.",
                     false);
        return true;
    }
    return false;
}

void VhMainComponent::startMeasurement()
{
    if (measurementRunning() || slotManager->loadedSlotCount() == 0 || ! shownTab().hasMeasurement())
        return;
    if (refuseMeasurement())
        return;
    // The last check that can end the start before state is saved and live and audition are
    // disturbed.
    if (shownTab().askForMissingInput())
        return;

    runTitle = tabTitle (state->currentTab());
    saveMainState();
    live->restart (false);
    auditionEngine->stop();

    if (! prepareLoadedSlots (true))
        return;

    slotRecords->snapshotSlotParameters ({ runTitle });

    VhRunContext run;
    run.engine = engine.get();
    run.slots = snapshotRunSlots (*slotManager);
    run.title = runTitle;
    if (! startTabJob (run))
        return;

    startTimer (33);
    contentChanged();
}

bool VhMainComponent::prepareLoadedSlots (bool sayWhenBusy)
{
    // Empty slots are skipped. The first loaded slot that is not ready ends the loop, so the slots
    // after it stay unprepared.
    for (const auto& slot : slotManager->slots)
        if (slot->memberCount() > 0 && ! prepareSlot (*slot, sayWhenBusy))
            return false;
    return true;
}

bool VhMainComponent::prepareSlot (VhPluginSlot& slot, bool sayWhenBusy)
{
    // Long enough for a block of any sane plug-in, short enough that the window never seems stuck.
    constexpr int waitForABlockMs = 1000;
    if (slot.prepareWithin (state->sampleRate(), 512, waitForABlockMs))
        return true;
    if (sayWhenBusy)
        showMessage (*this, "Plugin busy", slot.getDisplayName() + " has not returned from its last block, so nothing was started.",
                     true);
    return false;
}

// Results must be in their tabs before this is called, because the chart is rebuilt here;
// finishShootout() keeps that order.
void VhMainComponent::finishRun()
{
    stopTimer();
    rebuildChart();
    repaint();
}

bool VhMainComponent::startTabJob (const VhRunContext& run)
{
    return shownTab().startTabJob (run);
}

void VhMainComponent::startParamSweep (int slotIndex, int parameter)
{
    if (measurementRunning() || slotIndex < 0 || slotIndex >= (int) slotManager->slots.size())
        return;
    auto& slot = *slotManager->slots[(size_t) slotIndex];
    auto* plugin = slot.firstPlugin();
    // An index beyond the knob list would measure nothing and then empty the current curves.
    if (plugin == nullptr || parameter < 0 || parameter >= plugin->getParameters().size())
        return;

    saveMainState();
    live->restart (false);
    auditionEngine->stop();
    closeExplanation();
    // The tab that shows parameter sweeps says what level they measure at.
    const auto sweepView = std::find_if (tabViews.begin(), tabViews.end(), [] (const auto& view) { return view->paramSweepLevelDb().has_value(); });
    // One view has to offer a sweep level, as the iterator is dereferenced for the spec below.
    jassert (sweepView != tabViews.end());
    // tabViews is indexed by vhTabIndex(), so a view's position in it leads back to its tab.
    const auto sweepTab = vhTabNearest ((int) std::distance (tabViews.begin(), sweepView));
    if (! prepareSlot (slot, true))
        return;
    const auto sweepTabName = tabTitle (sweepTab);
    slotRecords->snapshotSlotParameters ({ sweepTabName });

    VhParamSweepSpec spec;
    spec.slot = &slot;
    spec.parameter = parameter;
    spec.curve.levelDb = *(*sweepView)->paramSweepLevelDb();
    spec.curve.sampleRate = state->sampleRate();
    spec.curve.channelMode = 0;
    spec.stageText = sweepTabName;
    auto* measuring = engine.get();
    // The first function measures into the records; the second takes them over and changes the
    // window. The spec is captured by value because this method returns before the job is done.
    const auto started = startRecordingJob (
        *engine, [spec, measuring] (VhJobRecords& records) { runParamSweep (spec, *measuring, records.curves); },
                                        [this, sweepTab] (VhJobRecords&& records) {
                                            // The curves go to their view before the page switch
                                            // and the rebuild, so that the chart is built with
                                            // them.
                                            tabViews[(size_t) vhTabIndex (sweepTab)]->takeParamSweep (std::move (records.curves));
                                            state->showPages (false, false);
                                            state->setCurrentTab (sweepTab);
                                            live->magnitudeRange().forget();
                                            chartView->clearPointerState();
                                            saveMainState();
                                            stopTimer();
                                            rebuildChart();
                                            repaint();
                                        });
    if (! started)
        return;
    startTimer (33);
    contentChanged();
}

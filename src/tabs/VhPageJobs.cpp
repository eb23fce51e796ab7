/*
 * Runs the checkup and the shootout from start to filed results. A start method checks that a run
 * is possible, has the window ready the slots, snapshots the plug-in settings and hands the engine
 * a job with its own copy of the parameters. The matching finish method moves the job's records
 * into the tabs and ends with finishRun. A slot change during a run only sets pendingCheckup,
 * which jobEnded turns into a quick checkup.
 */
#include "tabs/VhPageJobs.h"

#include "core/VhPluginType.h"
#include "core/VhSlotManager.h"
#include "panels/VhMessage.h"
#include "signal/VhAuditionEngine.h"
#include "tabs/VhAbTab.h"
#include "tabs/VhCheckupJob.h"
#include "tabs/VhCompressionTab.h"
#include "tabs/VhDistortionTab.h"
#include "tabs/VhFrequencyTab.h"
#include "tabs/VhHonestyTab.h"
#include "tabs/VhRunJobs.h"
#include "tabs/VhShootoutJob.h"
#include "tabs/VhSoftwareTab.h"
#include "tabs/VhStressTab.h"

VhPageJobs::VhPageJobs (VhTabContext& tabContext, VhPageJobWindow& pageJobWindow)
    : context (tabContext), window (pageJobWindow)
{
}

bool VhPageJobs::slotHasPlugin (int slot) const
{
    const auto* s = context.pluginSlots().getSlot (slot);
    return s != nullptr && ! s->members().empty();
}

VhReportInput VhPageJobs::currentLists() const
{
    VhReportInput lists;
    // openOverviewLink dereferences renders, decays and thdSweeps without a null test, so the tabs
    // in this table must between them set those lists.
    for (const auto& entry : vhTabTable())
        window.tabView (entry.tab).addCurrentLists (lists);
    return lists;
}

int VhPageJobs::checkupTypeOf (int slot) const
{
    if (slot < 0 || slot > 1)
        return VhPluginType::General;
    const auto* s = context.pluginSlots().getSlot (slot);
    const auto* first = s != nullptr ? s->firstPlugin() : nullptr;
    // A first plug-in without input channels, such as an instrument, is measured as General
    // whatever type is chosen for its slot.
    if (first == nullptr || first->getTotalNumInputChannels() <= 0)
        return VhPluginType::General;
    return context.slotTestType (slot);
}

void VhPageJobs::startCheckup (bool quick)
{
    if (context.measurementRunning() || context.pluginSlots().loadedSlotCount() == 0)
        return;

    lastCheckupQuick = quick;
    if (! window.readySlots())
        return;

    juce::StringArray tabs { "DISTORTION", "FREQUENCY", "HONESTY" };
    if (! quick)
        tabs.addArray (juce::StringArray { "STRESS", "SOFTWARE" });
    // A limiter's or compressor's curve measured first replaces the COMPRESSION results.
    if (isDynamicsType (checkupTypeOf (0)) || isDynamicsType (checkupTypeOf (1)))
        tabs.add (tabTitle (VhTab::compression));
    // Taken after readySlots and before the job starts, so that settingsChangedSince compares with
    // the settings the run began with.
    window.snapshotSlotParameters (tabs);

    // The job measures the slots as they are now: a plug-in dropped in meanwhile is not touched
    // and gets its own checkup afterwards (pendingCheckup).
    VhRunContext run;
    run.engine = &context.measurementEngine();
    run.slots = snapshotRunSlots (context.pluginSlots());

    VhCheckupCaptures c;
    c.params = checkupParams (context.getSampleRate(), tab<VhDistortionTab>().harmonicsParams());
    // The types are fixed here: picking another one during the run does not alter this job.
    c.types = { checkupTypeOf (0), checkupTypeOf (1) };
    c.quick = quick;

    // Both lambdas copy what they need, since run, c and quick are gone once this method returns.
    // The completion uses its own quick, not lastCheckupQuick.
    if (! startRecordingJob (
            *run.engine, [run, c] (VhJobRecords& records) { runCheckupJob (run, c, records); },
            [this, quick] (VhJobRecords&& records) { finishCheckup (quick, std::move (records)); }))
        return;
    window.jobStarted();
}

void VhPageJobs::finishCheckup (bool quick, VhJobRecords&& records)
{
    tab<VhDistortionTab>().takeMeasured (std::move (records.harmonics));
    tab<VhFrequencyTab>().takeMeasured (std::move (records.curves));
    tab<VhHonestyTab>().takeMeasured (std::move (records.checks));
    // A quick run measured neither of these, so the results of an earlier full checkup stay in
    // place.
    if (! quick)
    {
        tab<VhStressTab>().takeMeasured (std::move (records.stress));
        tab<VhSoftwareTab>().takeMeasured (std::move (records.software));
    }
    // Must come before the loop below, which reads the plans back from the window.
    window.promoteTypePlans (records.typePlans);

    // The pre-measurements are the compressor curves and reverb tails of their tabs.
    std::vector<VhDynamicsResult> dynamics;
    std::vector<VhDecayResult> decays;
    for (const auto& plan : window.typePlans())
    {
        // Only a curve that was measured without error, has output points and gave a ratio above
        // zero is filed.
        if (isDynamicsType (plan.type) && plan.dynamics.error.isEmpty() && ! plan.dynamics.outDb.empty()
            && plan.dynamics.ratio > 0.0)
            dynamics.push_back (plan.dynamics);
        if (plan.type == VhPluginType::ReverbDelay && plan.decay.error.isEmpty())
            decays.push_back (plan.decay);
    }
    // An empty list is not filed, so a checkup without a usable curve leaves the tab's earlier
    // results alone.
    if (! dynamics.empty())
        tab<VhCompressionTab>().takeMeasured (std::move (dynamics));
    if (! decays.empty())
        tab<VhFrequencyTab>().takeMeasured (std::move (decays));
    if (! quick)
        window.showPages (true, false);
    context.finishRun();
}

void VhPageJobs::runOrCancelCheckup()
{
    // This only asks the job to stop; it ends in its own time.
    if (context.measurementRunning())
        context.measurementEngine().signalThreadShouldExit();
    else
        startCheckup (false);
}

void VhPageJobs::checkAfterSlotChange()
{
    // The call runs later from the message loop, when the window may be gone and this object with
    // it. The SafePointer is therefore tested before any member is touched.
    juce::MessageManager::callAsync ([this, safe = juce::Component::SafePointer<juce::Component> (&window.windowComponent())] {
        if (safe == nullptr)
            return;
        // However many slot changes arrive during one run, the single flag leads to one checkup.
        if (context.measurementRunning())
            pendingCheckup = true;
        else
            startCheckup (true);
    });
}

void VhPageJobs::jobEnded()
{
    if (! pendingCheckup)
        return;
    // Cleared before posting, so that a slot change arriving after this can set it anew.
    pendingCheckup = false;
    juce::MessageManager::callAsync ([this, safe = juce::Component::SafePointer<juce::Component> (&window.windowComponent())] {
        // Everything is asked again, because a new run may have started or the slots been emptied
        // since the call was posted.
        if (safe != nullptr && ! context.measurementRunning() && context.pluginSlots().loadedSlotCount() > 0)
            startCheckup (true);
    });
}

void VhPageJobs::startShootout()
{
    if (context.measurementRunning())
        return;
    if (context.pluginSlots().loadedSlotCount() < 2)
    {
        showMessage (window.windowComponent(), "Shootout", "Load plugins into BOTH slots to run a shootout.", false);
        return;
    }
    if (window.anySlotIsInstrument())
    {
        showMessage (window.windowComponent(), "Shootout",
                     "A shootout compares test signals through two effects, and an instrument has no audio input.", false);
        return;
    }

    // Comes after the refusals above, because it stops live analysis and listening: a refused
    // shootout leaves both as they were.
    if (! window.readySlots())
        return;

    VhShootoutCaptures c;
    // The same four titles label the stages and name the tabs whose settings are recorded. They
    // are the tabs finishShootout files into.
    c.stageTexts = { tabTitle (VhTab::distortion), tabTitle (VhTab::frequency), tabTitle (VhTab::honesty),
                     tabTitle (VhTab::ab) };
    window.snapshotSlotParameters (c.stageTexts);

    VhRunContext run;
    run.engine = &context.measurementEngine();
    run.slots = snapshotRunSlots (context.pluginSlots());

    // The settings a checkup measures with, at the window's rate with the shown tone; every
    // shootout measurement runs on the left channel, whatever the channel setting.
    const auto params = checkupParams (context.getSampleRate(), tab<VhDistortionTab>().harmonicsParams());
    c.tone = params.harmonics;
    c.curve = params.curve;
    c.checks = params.checks;
    c.null = tab<VhAbTab>().nullParams();
    // The A/B tab's own rate and channel are overridden, so the null test runs under the same
    // conditions as the other stages.
    c.null.sampleRate = context.getSampleRate();
    c.null.channelMode = 0;

    if (! startRecordingJob (
            *run.engine, [run, c] (VhJobRecords& records) { runShootoutJob (run, c, records); },
            [this] (VhJobRecords&& records) { finishShootout (std::move (records)); }))
        return;

    window.showPages (false, true);
    window.jobStarted();
}

void VhPageJobs::finishShootout (VhJobRecords&& records)
{
    tab<VhDistortionTab>().takeMeasured (std::move (records.harmonics));
    tab<VhFrequencyTab>().takeMeasured (std::move (records.curves));
    tab<VhHonestyTab>().takeMeasured (std::move (records.checks));
    tab<VhAbTab>().takeMeasured (std::move (records.nulls));
    // Shown again because the user may have opened a tab during the run, which leaves the page.
    window.showPages (false, true);
    context.finishRun();
}

void VhPageJobs::shootoutIfIdle()
{
    if (! context.measurementRunning())
        startShootout();
}

void VhPageJobs::runSlotAction (VhSlotAction action)
{
    // Also catches a default action, whose slot is -1, and guarantees that getSlot below does not
    // return null.
    if (action.slot < 0 || action.slot > 1 || ! slotHasPlugin (action.slot))
        return;
    auto& slot = *context.pluginSlots().getSlot (action.slot);

    // Handled before the running test, since openEditor itself waits for a render to let go of the
    // slot. The other actions are dropped during a run.
    if (action.sub == VhSlotAction::openPlugin)
    {
        window.openEditor (slot);
        return;
    }
    if (context.measurementRunning())
        return;
    // Sub 3 picks type 3 and re-checks, while measureAgain (21) skips the pick. The type is set
    // first because startCheckup reads the slots' types as it starts.
    if (action.sub >= 0 && action.sub <= 8)
        window.chooseSlotType (action.slot, action.sub);
    startCheckup (true);
}

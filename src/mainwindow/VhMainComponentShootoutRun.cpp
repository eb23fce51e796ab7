/*
 * Runs the shootout: both slots go through the same three measurements, then against each other in
 * a null test. startShootout() gathers texts and parameters, the job fills the records, and
 * finishShootout() hands each kind to its tab. Slot order is kept in the records.
 */
#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"

void VhMainComponent::startShootout()
{
    if (measurementRunning())
        return;
    if (slotManager->loadedSlotCount() < 2)
    {
        showMessage (*this, "Shootout", "Load plugins into BOTH slots to run a shootout.", false);
        return;
    }
    if (anySlotIsInstrument())
    {
        showMessage (*this, "Shootout",
                     "A shootout compares test signals through two effects, and an instrument has no audio input.", false);
        return;
    }

    if (! readySlotsForPageJob())
        return;


    ShootoutCaptures c;
    c.stageTexts = { tabTitle (VhTab::distortion), tabTitle (VhTab::frequency), tabTitle (VhTab::honesty),
                     tabTitle (VhTab::ab) };
    snapshotSlotParameters (c.stageTexts);

    VhRunContext run;
    run.engine = engine.get();
    run.slots = snapshotRunSlots (*slotManager);

    // Every shootout measurement runs on the left channel, whatever the channel setting.
    setPageJobParams (c.tone, c.curve, c.checks);
    // The null test takes its settings from its tab, then has sample rate and channel overridden
    // to match this run.
    c.null = tab<VhAbTab>().nullParams();
    c.null.sampleRate = sampleRate;
    c.null.channelMode = 0;

    // Run and captures are copied into the job, so the tabs' settings are read once, here.
    if (! startRecordingJob (
            *engine, [run, c] (VhJobRecords& records) { runShootoutJob (run, c, records); },
            [this] (VhJobRecords&& records) { finishShootout (std::move (records)); }))
        return;

    // Set only after the job was accepted, so a refused start leaves the page as it was.
    overviewShown = false;
    shootoutShown = true;
    startTimer (33);
    contentChanged();
}

void VhMainComponent::runShootoutJob (const VhRunContext& run, const ShootoutCaptures& c, VhJobRecords& records)
{
    auto& e = *run.engine;
    const auto cancel = run.cancelTest();
    // Seven stages are three for each of two slots plus the null test. Their weights add up to the
    // total: 2 x (0.3 + 0.6 + 0.6) + 1.0 = 4.0. Changing a stage means changing both numbers.
    e.planStages (7, 4.0);

    for (size_t i = 0; i < 2 && i < run.slots.size(); ++i)
    {
        const auto& s = run.slots[i];
        if (! s.loaded || run.cancelled())
            continue;
        auto& slot = *s.slot;
        e.beginStage (0.3, c.stageTexts[0], s.displayName);
        records.harmonics.push_back (VhHarmonicsAnalyzer::run (slot, c.tone, e.stageProgressOutput(), cancel));
        e.beginStage (0.6, c.stageTexts[1], s.displayName);
        records.curves.push_back (VhCurveAnalyzer::run (slot, c.curve, e.stageProgressOutput(), cancel));
        e.beginStage (0.6, c.stageTexts[2], s.displayName);
        records.checks.push_back (VhChecksAnalyzer::run (slot, c.checks, e.stageProgressOutput(), cancel));
    }

    // A cancelled run keeps what it has recorded so far but gets no null result.
    if (run.cancelled() || run.slots.size() < 2)
        return;
    e.beginStage (1.0, c.stageTexts[3], "both plugins, against each other");
    records.nulls.push_back (VhNullAnalyzer::run (*run.slots[0].slot, *run.slots[1].slot, c.null,
                                                       e.stageProgressOutput(), cancel));
}

void VhMainComponent::finishShootout (VhJobRecords&& records)
{
    tab<VhDistortionTab>().takeMeasured (std::move (records.harmonics));
    tab<VhFrequencyTab>().takeMeasured (std::move (records.curves));
    tab<VhHonestyTab>().takeMeasured (std::move (records.checks));
    tab<VhAbTab>().takeMeasured (std::move (records.nulls));
    // Set again because the user may have turned to another page during the run.
    overviewShown = false;
    shootoutShown = true;
    finishRun();
}

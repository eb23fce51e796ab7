#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"

bool VhMainComponent::readySlotsForPageJob()
{
    saveMainState();
    live->restart (false);
    auditionEngine->stop();
    closeExplanation();
    overlays.shortcuts->hide();
    return prepareLoadedSlots (true);
}

void VhMainComponent::setPageJobParams (VhHarmonicsAnalyzer::Params& tone, VhCurveAnalyzer::Params& curve,
                                        VhChecksAnalyzer::Params& checks) const
{
    const auto params = checkupParams (sampleRate, tab<VhDistortionTab>().harmonicsParams());
    tone = params.harmonics;
    curve = params.curve;
    checks = params.checks;
}

void VhMainComponent::startCheckup (bool quick)
{
    if (measurementRunning() || slotManager->loadedSlotCount() == 0)
        return;

    lastCheckupQuick = quick;
    if (! readySlotsForPageJob())
        return;

    juce::StringArray tabs { "DISTORTION", "FREQUENCY", "HONESTY" };
    if (! quick)
        tabs.addArray (juce::StringArray { "STRESS", "SOFTWARE" });
    // A limiter's or compressor's curve measured first replaces the COMPRESSION results.
    if (isDynamicsType (checkupTypeOf (0)) || isDynamicsType (checkupTypeOf (1)))
        tabs.add (tabTitle (VhTab::compression));
    snapshotSlotParameters (tabs);

    // The job measures the slots as they are now: a plug-in dropped in meanwhile is not touched
    // and gets its own checkup afterwards (pendingCheckup).
    VhRunContext run;
    run.engine = engine.get();
    run.slots = snapshotRunSlots (*slotManager);

    CheckupCaptures c;
    c.params = checkupParams (sampleRate, tab<VhDistortionTab>().harmonicsParams());
    c.types = { checkupTypeOf (0), checkupTypeOf (1) };
    c.quick = quick;

    if (! startRecordingJob (
            *engine, [run, c] (VhJobRecords& records) { runCheckupJob (run, c, records); },
            [this, quick] (VhJobRecords&& records) { finishCheckup (quick, std::move (records)); }))
        return;
    startTimer (33);
    repaint();
}

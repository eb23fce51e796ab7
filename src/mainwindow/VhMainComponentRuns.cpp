#include "mainwindow/VhMainComponent.h"

#include "analyzers/VhImpulseAnalyzer.h"
#include "mainwindow/VhJobRecords.h"
#include "mainwindow/VhParamSweep.h"
#include "panels/VhMessage.h"
#include "softwaretests/VhSoftwareHarness.h"

void VhMainComponent::runPrimaryAction()
{
    if (measurementRunning())
    {
        engine->signalThreadShouldExit();
        return;
    }
    // The overview and shootout pages run their own jobs (the checkup, the shootout).
    if (overviewShown)
        startCheckup (false);
    else if (shootoutShown)
        startShootout();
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
    return progress.jobSeen == engine->runCount() ? progress.smoothed : 0.0f;
}

bool VhMainComponent::refuseMeasurement()
{
    if (currentTab == VhTab::ab && slotManager->loadedSlotCount() < 2)
    {
        showMessage (*this, "A vs B", "Load plugins into BOTH slots to compare them.", false);
        return true;
    }
    // SOFTWARE plays an instrument notes; every other tab sends test signals through the plug-in.
    if (currentTab != VhTab::software && (! anySlotTakesAudio() || (currentTab == VhTab::ab && anySlotIsInstrument())))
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
    if (measurementRunning() || slotManager->loadedSlotCount() == 0 || currentTab == VhTab::waveform)
        return;
    if (refuseMeasurement())
        return;
    // YOUR AUDIO renders the user's file unless a test input is chosen: without the file there
    // is nothing to render yet, so the user is asked for one.
    if (currentTab == VhTab::yourAudio && materialSignal == 0 && ! materialParams.file.existsAsFile())
    {
        chooseMaterialFile();
        return;
    }

    runTitle = tabTitle (currentTab);
    saveMainState();
    restartLive (false);
    auditionEngine->stop();

    if (! prepareLoadedSlots (true))
        return;

    snapshotSlotParameters ({ runTitle });

    VhRunContext run;
    run.engine = engine.get();
    run.slots = snapshotRunSlots (*slotManager);
    run.title = runTitle;
    if (! startTabJob (run))
        return;

    startTimer (33);
    repaint();
}

bool VhMainComponent::prepareLoadedSlots (bool sayWhenBusy)
{
    for (const auto& slot : slotManager->slots)
        if (slot->memberCount() > 0 && ! prepareSlot (*slot, sayWhenBusy))
            return false;
    return true;
}

bool VhMainComponent::prepareSlot (VhPluginSlot& slot, bool sayWhenBusy)
{
    // Long enough for a block of any sane plug-in, short enough that the window never seems stuck.
    constexpr int waitForABlockMs = 1000;
    if (slot.prepareWithin (sampleRate, 512, waitForABlockMs))
        return true;
    if (sayWhenBusy)
        showMessage (*this, "Plugin busy", slot.getDisplayName() + " has not returned from its last block, so nothing was started.",
                     true);
    return false;
}

void VhMainComponent::finishRun()
{
    stopTimer();
    rebuildChart();
    repaint();
}

namespace
{
/** A job of the usual shape: every slot that takes audio, once per pass, the record of the pass
    appended to the job's list of its kind. */
template <typename Params, typename Result, typename Analyze>
std::function<void (VhJobRecords&)> perPassJob (const VhRunContext& run, Params params, int channel,
                                                std::vector<Result> VhJobRecords::*list, Analyze analyze)
{
    return [run, params, channel, list, analyze] (VhJobRecords& records) {
        runSlotPasses (run, channel, [&] (VhPluginSlot& slot, int pass) {
            auto p = params;
            p.channelMode = pass;
            (records.*list).push_back (analyze (slot, p, run.engine->stageProgressOutput(), run.cancelTest()));
        });
    };
}
} // namespace

bool VhMainComponent::startTabJob (const VhRunContext& run)
{
    // Every job works on copies of the settings taken here, so a setting changed during the run
    // does not touch it.
    const double rate = sampleRate;
    const int channel = channelMode;
    auto& e = *engine;

    switch (currentTab)
    {
        case VhTab::frequency:
        {
            if (curveView == 3)
            {
                auto params = decayParams;
                params.sampleRate = rate;
                params.levelDbfs = curveParams.levelDb;
                return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::decays, &VhDecayAnalyzer::run),
                                [this] (VhJobRecords&& records) {
                                    promoteDecays (std::move (records.decays));
                                    finishRun();
                                });
            }
            auto params = curveParams;
            params.sampleRate = rate;
            const auto levels = curveMulti ? std::vector<double> { -24.0, -12.0, -6.0, 0.0 }
                                           : std::vector<double> { curveParams.levelDb };
            return startRecordingJob (
                e,
                [run, params, channel, levels] (VhJobRecords& records) {
                    runCurveLevels (run, channel, levels, [&] (VhPluginSlot& slot, double level, int pass, bool extraChecks) {
                        auto p = params;
                        p.levelDb = level;
                        p.channelMode = pass;
                        p.repeat = extraChecks;
                        records.curves.push_back (
                            VhCurveAnalyzer::run (slot, p, run.engine->stageProgressOutput(), run.cancelTest()));
                    });
                },
                [this] (VhJobRecords&& records) {
                    promoteCurves (std::move (records.curves));
                    finishRun();
                });
        }

        case VhTab::distortion: return startDistortionJob (run);

        case VhTab::compression:
        {
            auto params = dynamicsParams;
            params.sampleRate = rate;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::dynamics, &VhDynamicsAnalyzer::run),
                            [this] (VhJobRecords&& records) {
                                promoteDynamics (std::move (records.dynamics));
                                finishRun();
                            });
        }

        case VhTab::ab:
        {
            auto params = nullParams;
            params.sampleRate = rate;
            auto* a = slotManager->getSlot (0);
            auto* b = slotManager->getSlot (1);
            return startRecordingJob (
                e,
                [run, params, channel, a, b] (VhJobRecords& records) {
                    runNullPasses (run, channel, [&] (int pass) {
                        auto p = params;
                        p.channelMode = pass;
                        records.nulls.push_back (
                            VhNullAnalyzer::run (*a, *b, p, run.engine->stageProgressOutput(), run.cancelTest()));
                    });
                },
                [this] (VhJobRecords&& records) {
                    promoteNull (std::move (records.nulls));
                    finishRun();
                });
        }

        case VhTab::cpu:
        {
            auto params = perfParams;
            params.sampleRate = rate;
            params.channelMode = channel;
            return startRecordingJob (
                e,
                [run, params] (VhJobRecords& records) {
                    runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                        records.perf.push_back (
                            VhPerfAnalyzer::run (*slot.slot, params, run.engine->stageProgressOutput(), run.cancelTest()));
                    });
                },
                [this] (VhJobRecords&& records) {
                    promotePerf (std::move (records.perf));
                    finishRun();
                });
        }

        case VhTab::honesty:
        {
            auto params = checksParams;
            params.sampleRate = rate;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::checks, &VhChecksAnalyzer::run),
                            [this] (VhJobRecords&& records) {
                                promoteChecks (std::move (records.checks));
                                finishRun();
                            });
        }

        case VhTab::stress:
        {
            auto params = stressParams;
            params.sampleRate = rate;
            return startRecordingJob (
                e,
                [run, params] (VhJobRecords& records) {
                    runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                        records.stress.push_back (VhStressAnalyzer::run (*slot.slot, params, run.engine->stageProgressOutput(),
                                                                               0.0f, 1.0f, run.cancelTest(),
                                                                               stressStatus (run, slot)));
                    });
                },
                [this] (VhJobRecords&& records) {
                    promoteStress (std::move (records.stress));
                    finishRun();
                });
        }

        case VhTab::software:
        {
            VhSoftwareAnalyzer::Params params;
            params.sampleRate = rate;
            params.blockSize = 512;
            params.parameterLimit = 12;
            return startRecordingJob (
                e,
                [run, params] (VhJobRecords& records) {
                    runEachSlotOnce (run, false, [&] (const VhRunSlot& slot) {
                        records.software.push_back (VhSoftwareAnalyzer::runIsolated (
                            *slot.slot, params, run.engine->stageProgressOutput(), 0.0f, 1.0f, run.cancelTest(),
                            softwareStatus (run, slot)));
                    });
                },
                [this] (VhJobRecords&& records) {
                    promoteSoftware (std::move (records.software));
                    finishRun();
                });
        }

        case VhTab::yourAudio:
        {
            auto params = materialParams;
            params.sampleRate = rate;
            params.source = materialSignal;
            params.readPitch = materialView == 4 || slotTestType (0) == 8 || slotTestType (1) == 8;
            params.beforeAfter = materialView == 5;
            return startRecordingJob (
                e,
                [run, params] (VhJobRecords& records) {
                    runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                        records.renders.push_back (
                            VhMaterialRender::run (*slot.slot, params, run.engine->stageProgressOutput(), run.cancelTest()));
                    });
                },
                [this] (VhJobRecords&& records) {
                    promoteRenders (std::move (records.renders));
                    finishRun();
                });
        }

        case VhTab::waveform: break; // live only
    }
    return false;
}

bool VhMainComponent::startDistortionJob (const VhRunContext& run)
{
    const double rate = sampleRate;
    const int channel = channelMode;
    const auto& tone = harmonicsParams;
    auto& e = *engine;

    switch (harmMode)
    {
        case 1:
        case 2:
        {
            VhHarmonicsAnalyzer::SweepParams params;
            params.againstLevel = harmMode == 2;
            params.levelFromDb = -60.0;
            params.levelToDb = 0.0;
            params.levelDb = tone.levelDb;
            params.frequency = tone.frequency;
            params.sampleRate = rate;
            params.blockSize = 512;
            params.fftSize = 16384;
            params.points = 31;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::thdSweeps, &VhHarmonicsAnalyzer::runThdSweep),
                            [this] (VhJobRecords&& records) {
                                promoteThdSweeps (std::move (records.thdSweeps));
                                finishRun();
                            });
        }
        case 3:
        case 4:
        {
            VhHarmonicsAnalyzer::ImdParams params;
            params.ccif = harmMode == 4;
            params.levelDb = tone.levelDb;
            params.sampleRate = rate;
            params.blockSize = 512;
            params.fftSize = 65536;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::intermodulation, &VhHarmonicsAnalyzer::runImd),
                            [this] (VhJobRecords&& records) {
                                promoteImd (std::move (records.intermodulation));
                                finishRun();
                            });
        }
        case 5:
        {
            VhImpulseAnalyzer::Params params;
            params.sampleRate = rate;
            params.blockSize = 512;
            params.levelDbfs = tone.levelDb;
            params.sweepSeconds = 24.0;
            params.orders = 7;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::ess, &VhImpulseAnalyzer::run),
                            [this] (VhJobRecords&& records) {
                                promoteEss (std::move (records.ess));
                                finishRun();
                            });
        }
        case 6:
        {
            auto params = sweepParams;
            params.sampleRate = rate;
            params.levelDb = tone.levelDb;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::sweeps, &measureSweepResponse),
                            [this] (VhJobRecords&& records) {
                                promoteSweeps (std::move (records.sweeps));
                                chartView->clearPointerState();
                                finishRun();
                            });
        }
        default:
        {
            auto params = tone;
            params.sampleRate = rate;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::harmonics, &VhHarmonicsAnalyzer::run),
                            [this] (VhJobRecords&& records) {
                                promoteHarmonics (std::move (records.harmonics));
                                finishRun();
                            });
        }
    }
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
    liveOn = false;
    liveEngine->stop();
    if (! measurementRunning())
        stopTimer();
    repaint();
    auditionEngine->stop();
    closeExplanation();
    if (! prepareSlot (slot, true))
        return;
    const auto frequencyName = tabTitle (VhTab::frequency);
    snapshotSlotParameters ({ frequencyName });

    VhParamSweepSpec spec;
    spec.slot = &slot;
    spec.parameter = parameter;
    spec.curve.blockSize = 512;
    spec.curve.sweepSeconds = 4.0;
    spec.curve.tailSeconds = 1.5;
    spec.curve.levelDb = curveParams.levelDb;
    spec.curve.sampleRate = sampleRate;
    spec.curve.channelMode = 0;
    spec.stageText = frequencyName;
    auto* measuring = engine.get();
    const auto started = startRecordingJob (
        *engine, [spec, measuring] (VhJobRecords& records) { runParamSweep (spec, *measuring, records.curves); },
                                        [this] (VhJobRecords&& records) {
                                            promoteCurves (std::move (records.curves));
                                            overviewShown = shootoutShown = false;
                                            currentTab = VhTab::frequency;
                                            liveMagnitudeRange.forget();
                                            chartView->clearPointerState();
                                            saveMainState();
                                            stopTimer();
                                            rebuildChart();
                                            repaint();
                                        });
    if (! started)
        return;
    startTimer (33);
    repaint();
}

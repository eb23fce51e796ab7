#include "mainwindow/VhMainComponent.h"

#include "analyzers/VhImpulseAnalyzer.h"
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
    return progress.jobSeen == engine->runCount.load() ? progress.smoothed : 0.0f;
}

bool VhMainComponent::refuseMeasurement()
{
    if (currentTab == abTab && slotManager->loadedSlotCount() < 2)
    {
        showMessage (*this, "A vs B", "Load plugins into BOTH slots to compare them.", false);
        return true;
    }
    // SOFTWARE plays an instrument notes; every other tab sends test signals through the plug-in.
    if (currentTab != softwareTab && (! anySlotTakesAudio() || (currentTab == abTab && anySlotIsInstrument())))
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
    if (measurementRunning() || slotManager->loadedSlotCount() == 0 || currentTab == waveformTab)
        return;
    if (refuseMeasurement())
        return;
    // YOUR AUDIO renders the user's file unless a test input is chosen: without the file there
    // is nothing to render yet, so the user is asked for one.
    if (currentTab == yourAudioTab && materialSignal == 0 && ! materialParams.file.existsAsFile())
    {
        chooseMaterialFile();
        return;
    }

    runTitle = tabNames()[currentTab];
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
    appended to the pending list. */
template <typename Params, typename Result, typename Analyze>
std::function<void()> perPassJob (const VhRunContext& run, Params params, int channel, std::vector<Result>& pending,
                                  Analyze analyze)
{
    return [run, params, channel, &pending, analyze] {
        runSlotPasses (run, channel, [&] (VhPluginSlot& slot, int pass) {
            auto p = params;
            p.channelMode = pass;
            pending.push_back (analyze (slot, p, &run.engine->stageProgress, run.cancelTest()));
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
        case frequencyTab:
        {
            if (curveView == 3)
            {
                auto params = decayParams;
                params.sampleRate = rate;
                params.levelDbfs = curveParams.levelDb;
                pendingDecayResults.clear();
                return e.start (perPassJob (run, params, channel, pendingDecayResults, &VhDecayAnalyzer::run),
                                [this] {
                                    promoteDecays();
                                    finishRun();
                                });
            }
            auto params = curveParams;
            params.sampleRate = rate;
            const auto levels = curveMulti ? std::vector<double> { -24.0, -12.0, -6.0, 0.0 }
                                           : std::vector<double> { curveParams.levelDb };
            pendingCurveResults.clear();
            return e.start (
                [this, run, params, channel, levels] {
                    runCurveLevels (run, channel, levels, [&] (VhPluginSlot& slot, double level, int pass, bool extraChecks) {
                        auto p = params;
                        p.levelDb = level;
                        p.channelMode = pass;
                        p.repeat = extraChecks;
                        pendingCurveResults.push_back (
                            VhCurveAnalyzer::run (slot, p, &run.engine->stageProgress, run.cancelTest()));
                    });
                },
                [this] {
                    promoteCurves();
                    finishRun();
                });
        }

        case distortionTab: return startDistortionJob (run);

        case compressionTab:
        {
            auto params = dynamicsParams;
            params.sampleRate = rate;
            pendingDynamicsResults.clear();
            return e.start (perPassJob (run, params, channel, pendingDynamicsResults, &VhDynamicsAnalyzer::run),
                            [this] {
                                promoteDynamics();
                                finishRun();
                            });
        }

        case abTab:
        {
            auto params = nullParams;
            params.sampleRate = rate;
            auto* a = slotManager->getSlot (0);
            auto* b = slotManager->getSlot (1);
            pendingNullResults.clear();
            return e.start (
                [this, run, params, channel, a, b] {
                    runNullPasses (run, channel, [&] (int pass) {
                        auto p = params;
                        p.channelMode = pass;
                        pendingNullResults.push_back (
                            VhNullAnalyzer::run (*a, *b, p, &run.engine->stageProgress, run.cancelTest()));
                    });
                },
                [this] {
                    promoteNull();
                    finishRun();
                });
        }

        case cpuTab:
        {
            auto params = perfParams;
            params.sampleRate = rate;
            params.channelMode = channel;
            pendingPerfResults.clear();
            return e.start (
                [this, run, params] {
                    runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                        pendingPerfResults.push_back (
                            VhPerfAnalyzer::run (*slot.slot, params, &run.engine->stageProgress, run.cancelTest()));
                    });
                },
                [this] {
                    promotePerf();
                    finishRun();
                });
        }

        case honestyTab:
        {
            auto params = checksParams;
            params.sampleRate = rate;
            pendingChecksResults.clear();
            return e.start (perPassJob (run, params, channel, pendingChecksResults, &VhChecksAnalyzer::run),
                            [this] {
                                promoteChecks();
                                finishRun();
                            });
        }

        case stressTab:
        {
            auto params = stressParams;
            params.sampleRate = rate;
            pendingStressResults.clear();
            return e.start (
                [this, run, params] {
                    runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                        pendingStressResults.push_back (VhStressAnalyzer::run (*slot.slot, params, &run.engine->stageProgress,
                                                                               0.0f, 1.0f, run.cancelTest(),
                                                                               stressStatus (run, slot)));
                    });
                },
                [this] {
                    promoteStress();
                    finishRun();
                });
        }

        case softwareTab:
        {
            VhSoftwareAnalyzer::Params params;
            params.sampleRate = rate;
            params.blockSize = 512;
            params.parameterLimit = 12;
            pendingSoftwareResults.clear();
            return e.start (
                [this, run, params] {
                    runEachSlotOnce (run, false, [&] (const VhRunSlot& slot) {
                        pendingSoftwareResults.push_back (VhSoftwareAnalyzer::runIsolated (
                            *slot.slot, params, &run.engine->stageProgress, 0.0f, 1.0f, run.cancelTest(),
                            softwareStatus (run, slot)));
                    });
                },
                [this] {
                    promoteSoftware();
                    finishRun();
                });
        }

        case yourAudioTab:
        {
            auto params = materialParams;
            params.sampleRate = rate;
            params.source = materialSignal;
            params.readPitch = materialView == 4 || slotTestType (0) == 8 || slotTestType (1) == 8;
            params.beforeAfter = materialView == 5;
            pendingRenderResults.clear();
            return e.start (
                [this, run, params] {
                    runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                        pendingRenderResults.push_back (
                            VhMaterialRender::run (*slot.slot, params, &run.engine->stageProgress, run.cancelTest()));
                    });
                },
                [this] {
                    promoteRenders();
                    finishRun();
                });
        }

        default: return false;
    }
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
            pendingThdSweepResults.clear();
            return e.start (perPassJob (run, params, channel, pendingThdSweepResults, &VhHarmonicsAnalyzer::runThdSweep),
                            [this] {
                                promoteThdSweeps();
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
            pendingImdResults.clear();
            return e.start (perPassJob (run, params, channel, pendingImdResults, &VhHarmonicsAnalyzer::runImd),
                            [this] {
                                promoteImd();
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
            pendingEssResults.clear();
            return e.start (perPassJob (run, params, channel, pendingEssResults, &VhImpulseAnalyzer::run),
                            [this] {
                                promoteEss();
                                finishRun();
                            });
        }
        case 6:
        {
            auto params = sweepParams;
            params.sampleRate = rate;
            params.levelDb = tone.levelDb;
            pendingSweepResults.clear();
            return e.start (perPassJob (run, params, channel, pendingSweepResults, &measureSweepResponse),
                            [this] {
                                promoteSweeps();
                                chartView->clearPointerState();
                                finishRun();
                            });
        }
        default:
        {
            auto params = tone;
            params.sampleRate = rate;
            pendingHarmonicsResults.clear();
            return e.start (perPassJob (run, params, channel, pendingHarmonicsResults, &VhHarmonicsAnalyzer::run),
                            [this] {
                                promoteHarmonics();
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
    pendingCurveResults.clear();
    const auto frequencyName = tabNames()[frequencyTab];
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
    const auto started = engine->start ([this, spec] { runParamSweep (spec, *engine, pendingCurveResults); },
                                        [this] {
                                            promoteCurves();
                                            overviewShown = shootoutShown = false;
                                            currentTab = frequencyTab;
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

#include "mainwindow/VhDistortionTab.h"

#include "analyzers/VhImpulseAnalyzer.h"
#include "charts/VhDistortionCharts.h"
#include "mainwindow/VhLiveTake.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMeasuredFactsFill.h"
#include "mainwindow/VhMetricGroupFill.h"
#include "mainwindow/VhPerPassJob.h"
#include "mainwindow/VhTabMetrics.h"
#include "verdicts/VhLaneCollectors.h"

#include <algorithm>

bool VhDistortionTab::startTabJob (const VhRunContext& run)
{
    const double rate = window.sampleRate;
    const int channel = window.channelMode;
    const auto& tone = window.harmonicsParams;
    auto& e = *window.engine;

    switch (window.harmMode)
    {
        case 1:
        case 2:
        {
            VhHarmonicsAnalyzer::SweepParams params;
            params.againstLevel = window.harmMode == 2;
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
                                window.promoteThdSweeps (std::move (records.thdSweeps));
                                window.finishRun();
                            });
        }
        case 3:
        case 4:
        {
            VhHarmonicsAnalyzer::ImdParams params;
            params.ccif = window.harmMode == 4;
            params.levelDb = tone.levelDb;
            params.sampleRate = rate;
            params.blockSize = 512;
            params.fftSize = 65536;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::intermodulation, &VhHarmonicsAnalyzer::runImd),
                            [this] (VhJobRecords&& records) {
                                window.promoteImd (std::move (records.intermodulation));
                                window.finishRun();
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
                                window.promoteEss (std::move (records.ess));
                                window.finishRun();
                            });
        }
        case 6:
        {
            auto params = window.sweepParams;
            params.sampleRate = rate;
            params.levelDb = tone.levelDb;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::sweeps, &measureSweepResponse),
                            [this] (VhJobRecords&& records) {
                                window.promoteSweeps (std::move (records.sweeps));
                                window.chartView->clearPointerState();
                                window.finishRun();
                            });
        }
        default:
        {
            auto params = tone;
            params.sampleRate = rate;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::harmonics, &VhHarmonicsAnalyzer::run),
                            [this] (VhJobRecords&& records) {
                                window.promoteHarmonics (std::move (records.harmonics));
                                window.finishRun();
                            });
        }
    }
}

void VhDistortionTab::addChart (VhChartModel& model, const VhChartFeedContext& context)
{
    const auto& w = window;
    addDistortionChart (model,
                        { .kind = w.harmMode, .spectrumView = w.harmSpecView, .harmonicLines = w.harmThdView,
                          .sweepKernels = w.essKernelView, .kernelsAtLevel = w.essScaleAtLevel,
                          .mapSeconds = w.sweepParams.seconds, .heatRangeDb = w.heatRangeDb,
                          .tones = &w.harmonicsResults, .thdSweeps = &w.thdSweepResults, .intermodulation = &w.imdResults,
                          .sweeps = &w.essResults, .shownMap = w.findShownResult (w.sweepResults) },
                        context);
}

void VhDistortionTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    const auto& w = window;
    const int harmMode = w.harmMode;
    if (harmMode == 1 || harmMode == 2)
        addGroups (
            w, w.thdSweepResults, [harmMode] (const VhThdSweepResult& r) { return r.againstLevel == (harmMode == 2); },
            taggedRows (w.thdSweepResults, thdSweepMetrics), groups);
    else if (harmMode == 3 || harmMode == 4)
        addGroups (
            w, w.imdResults, [harmMode] (const VhImdResult& r) { return (harmMode == 4) == (r.standard == "CCIF"); },
            taggedRows (w.imdResults, imdMetrics), groups);
    else if (harmMode == 5)
        addGroups (w, w.essResults, taggedRows (w.essResults, essMetrics), groups);
    else if (harmMode == 0)
        addGroups (
            w, w.harmonicsResults,
            [&w] (const VhHarmonicsResult& r) { return singleToneMetrics (r, channelTag (r, w.harmonicsResults), w.harmonicsResults); },
            groups);
    // The 2D sweep's map has no headline numbers of its own.
}

void VhDistortionTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    const int harmMode = window.harmMode;
    if (harmMode == 0)
        collectDistortionVerdicts (verdictWindow, window.harmonicsResults, verdicts);
    else if (harmMode == 1 || harmMode == 2)
        collectThdSweepVerdicts (verdictWindow, window.thdSweepResults, verdicts);
    else if (harmMode == 5)
        collectEssSweepVerdicts (verdictWindow, window.essResults, verdicts);
    else if (harmMode == 3 || harmMode == 4)
        collectImdVerdicts (verdictWindow, window.imdResults, verdicts);
    // The 2D sweep has no verdict of its own.
}

bool VhDistortionTab::hasCurrentResult() const
{
    const int harmMode = window.harmMode;
    switch (harmMode)
    {
        case 0: return ! window.harmonicsResults.empty();
        case 1:
        case 2:
            return std::any_of (window.thdSweepResults.begin(), window.thdSweepResults.end(),
                                [harmMode] (const VhThdSweepResult& r) { return r.againstLevel == (harmMode == 2); });
        case 3:
        case 4:
            return std::any_of (window.imdResults.begin(), window.imdResults.end(),
                                [harmMode] (const VhImdResult& r) { return (r.standard == "CCIF") == (harmMode == 4); });
        case 5: return ! window.essResults.empty();
        case 6: return ! window.sweepResults.empty();
        default: return false;
    }
}

bool VhDistortionTab::viewRunsLive() const
{
    return window.harmMode == 0;
}

bool VhDistortionTab::startsLiveWhenShown() const
{
    return true;
}

void VhDistortionTab::syncLiveSettings()
{
    if (window.harmMode == 0)
        window.liveEngine->startHarmonics (window.harmonicsParams.frequency, window.harmonicsParams.levelDb, window.sampleRate);
    else
        window.liveEngine->stop();
}

bool VhDistortionTab::pullLiveResults()
{
    return takeLive (window.liveEngine->harmonicsResults(), window.harmonicsResults, window.heldHarmonicsResults,
                     window.harmonicsLive);
}

void VhDistortionTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (window.channelChip());
    window.addDistortionChips (chips);
    window.addToneChips (chips);
    chips.push_back (window.precisionChip());
}

bool VhDistortionTab::hasSpeedChip() const
{
    return true;
}

void VhDistortionTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    const auto& w = window;
    auto& f = in.facts;
    switch (w.harmMode)
    {
        case 0:
            addChannels (f, w.harmonicsResults);
            addLargestBits (f, w.harmonicsResults);
            if (! w.harmonicsResults.empty() && w.harmonicsResults.front().error.isEmpty())
                f.toneFftSize = w.harmonicsResults.front().fftSize;
            in.liveShown = w.harmonicsLive;
            break;
        case 1:
        case 2:
        {
            addChannels (f, w.thdSweepResults);
            addLargestBits (f, w.thdSweepResults);
            const bool byLevel = w.harmMode == 2;
            if (const auto* sweep = firstUsable (w.thdSweepResults, [byLevel] (const VhThdSweepResult& r) { return r.againstLevel == byLevel; }))
            {
                f.sweepPoints = (int) sweep->axis.size();
                f.sweepFftSize = sweep->fftSize;
            }
            break;
        }
        case 5:
            addChannels (f, w.essResults);
            addLargestBits (f, w.essResults);
            if (const auto* ess = firstUsable (w.essResults))
            {
                f.essSeconds = ess->sweepSeconds;
                f.essHarmonics = ess->orders;
                f.essWindow = ess->windowLength;
            }
            break;
        default:
        {
            addChannels (f, w.imdResults);
            addLargestBits (f, w.imdResults);
            const bool ccif = w.harmMode == 4;
            if (const auto* imd = firstUsable (w.imdResults, [ccif] (const VhImdResult& r) { return (r.standard == "CCIF") == ccif; }))
                f.imdFftSize = imd->fftSize;
            break;
        }
    }
}

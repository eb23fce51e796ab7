#include "mainwindow/VhDistortionTab.h"

#include "analyzers/VhImpulseAnalyzer.h"
#include "charts/VhDistortionCharts.h"
#include "mainwindow/VhLiveTake.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMeasuredFactsFill.h"
#include "mainwindow/VhMetricGroupFill.h"
#include "mainwindow/VhPerPassJob.h"
#include "mainwindow/VhTabMetrics.h"
#include "signal/VhResultLists.h"
#include "verdicts/VhLaneCollectors.h"

#include <algorithm>

bool VhDistortionTab::startTabJob (const VhRunContext& run)
{
    const double rate = window.getSampleRate();
    const int channel = window.getChannelMode();
    const auto& tone = toneSettings;
    auto& e = window.measurementEngine();

    switch (kind)
    {
        case 1:
        case 2:
        {
            VhHarmonicsAnalyzer::SweepParams params;
            params.againstLevel = kind == 2;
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
            params.ccif = kind == 4;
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
            auto params = mapSettings;
            params.sampleRate = rate;
            params.levelDb = tone.levelDb;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::sweeps, &measureSweepResponse),
                            [this] (VhJobRecords&& records) {
                                window.promoteSweeps (std::move (records.sweeps));
                                window.chart().clearPointerState();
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
                        { .kind = kind, .spectrumView = spectrumView, .harmonicLines = harmonicLines,
                          .sweepKernels = sweepKernels, .kernelsAtLevel = kernelsAtLevel,
                          .mapSeconds = mapSettings.seconds, .heatRangeDb = w.getHeatRangeDb(),
                          .tones = &tones, .thdSweeps = &thdSweeps, .intermodulation = &intermodulation,
                          .sweeps = &sweeps, .shownMap = w.findShownResult (maps) },
                        context);
}

void VhDistortionTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    const auto& w = window;
    const int shownKind = kind;
    if (shownKind == 1 || shownKind == 2)
        addGroups (
            w, thdSweeps, [shownKind] (const VhThdSweepResult& r) { return r.againstLevel == (shownKind == 2); },
            taggedRows (thdSweeps, thdSweepMetrics), groups);
    else if (shownKind == 3 || shownKind == 4)
        addGroups (
            w, intermodulation, [shownKind] (const VhImdResult& r) { return (shownKind == 4) == (r.standard == "CCIF"); },
            taggedRows (intermodulation, imdMetrics), groups);
    else if (shownKind == 5)
        addGroups (w, sweeps, taggedRows (sweeps, essMetrics), groups);
    else if (shownKind == 0)
        addGroups (
            w, tones,
            [this] (const VhHarmonicsResult& r) { return singleToneMetrics (r, channelTag (r, tones), tones); },
            groups);
    // The 2D sweep's map has no headline numbers of its own.
}

void VhDistortionTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    const int shownKind = kind;
    if (shownKind == 0)
        collectDistortionVerdicts (verdictWindow, tones, verdicts);
    else if (shownKind == 1 || shownKind == 2)
        collectThdSweepVerdicts (verdictWindow, thdSweeps, verdicts);
    else if (shownKind == 5)
        collectEssSweepVerdicts (verdictWindow, sweeps, verdicts);
    else if (shownKind == 3 || shownKind == 4)
        collectImdVerdicts (verdictWindow, intermodulation, verdicts);
    // The 2D sweep has no verdict of its own.
}

bool VhDistortionTab::hasCurrentResult() const
{
    const int shownKind = kind;
    switch (shownKind)
    {
        case 0: return ! tones.empty();
        case 1:
        case 2:
            return std::any_of (thdSweeps.begin(), thdSweeps.end(),
                                [shownKind] (const VhThdSweepResult& r) { return r.againstLevel == (shownKind == 2); });
        case 3:
        case 4:
            return std::any_of (intermodulation.begin(), intermodulation.end(),
                                [shownKind] (const VhImdResult& r) { return (r.standard == "CCIF") == (shownKind == 4); });
        case 5: return ! sweeps.empty();
        case 6: return ! maps.empty();
        default: return false;
    }
}

bool VhDistortionTab::viewRunsLive() const
{
    return kind == 0;
}

bool VhDistortionTab::startsLiveWhenShown() const
{
    return true;
}

void VhDistortionTab::syncLiveSettings()
{
    if (kind == 0)
        window.liveAnalysisEngine().startHarmonics (toneSettings.frequency, toneSettings.levelDb, window.getSampleRate());
    else
        window.liveAnalysisEngine().stop();
}

bool VhDistortionTab::pullLiveResults()
{
    return takeLive (window.liveAnalysisEngine().harmonicsResults(), tones, heldTones, tonesAreLive);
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
    auto& f = in.facts;
    switch (kind)
    {
        case 0:
            addChannels (f, tones);
            addLargestBits (f, tones);
            if (! tones.empty() && tones.front().error.isEmpty())
                f.toneFftSize = tones.front().fftSize;
            in.liveShown = tonesAreLive;
            break;
        case 1:
        case 2:
        {
            addChannels (f, thdSweeps);
            addLargestBits (f, thdSweeps);
            const bool byLevel = kind == 2;
            if (const auto* sweep = firstUsable (thdSweeps, [byLevel] (const VhThdSweepResult& r) { return r.againstLevel == byLevel; }))
            {
                f.sweepPoints = (int) sweep->axis.size();
                f.sweepFftSize = sweep->fftSize;
            }
            break;
        }
        case 5:
            addChannels (f, sweeps);
            addLargestBits (f, sweeps);
            if (const auto* ess = firstUsable (sweeps))
            {
                f.essSeconds = ess->sweepSeconds;
                f.essHarmonics = ess->orders;
                f.essWindow = ess->windowLength;
            }
            break;
        default:
        {
            addChannels (f, intermodulation);
            addLargestBits (f, intermodulation);
            const bool ccif = kind == 4;
            if (const auto* imd = firstUsable (intermodulation, [ccif] (const VhImdResult& r) { return (r.standard == "CCIF") == ccif; }))
                f.imdFftSize = imd->fftSize;
            break;
        }
    }
}

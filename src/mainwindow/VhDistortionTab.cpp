/*
 * Measures the distortion a plug-in adds, in one of several kinds of test picked by shownKind: a
 * single tone, THD sweeps, intermodulation, an exponential sweep or a 2D map. Nearly every method
 * branches on that kind, and starting a job, feeding the chart, collecting metrics and checking
 * for a result must agree on which list belongs to it. Finished jobs hand their records to the
 * window, while live results arrive only for the single tone. Two lists are shared by a pair of
 * kinds each, so their readers filter by a mark in the result.
 */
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
    // A reference for reading only: each kind builds its own params from it, so the stored tone
    // settings stay unchanged by a run.
    const auto& tone = toneSettings;
    auto& e = window.measurementEngine();

    switch (shownKind)
    {
        case Kind::thdAgainstFrequency:
        case Kind::thdAgainstLevel:
        {
            VhHarmonicsAnalyzer::SweepParams params;
            // One analyzer serves both THD kinds. Results carry the same againstLevel flag, and
            // the metrics, the methodology facts and hasCurrentResult later use it to tell the two
            // apart.
            params.againstLevel = shownKind == Kind::thdAgainstLevel;
            params.levelDb = tone.levelDb;
            params.frequency = tone.frequency;
            params.sampleRate = rate;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::thdSweeps, &VhHarmonicsAnalyzer::runThdSweep),
                            [this] (VhJobRecords&& records) {
                                window.promoteThdSweeps (std::move (records.thdSweeps));
                                window.finishRun();
                            });
        }
        case Kind::imdSmpte:
        case Kind::imdCcif:
        {
            VhHarmonicsAnalyzer::ImdParams params;
            // False selects the SMPTE kind. Readers of the results compare the standard with
            // "CCIF" instead, so any other text there counts as SMPTE.
            params.ccif = shownKind == Kind::imdCcif;
            params.levelDb = tone.levelDb;
            params.sampleRate = rate;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::intermodulation, &VhHarmonicsAnalyzer::runImd),
                            [this] (VhJobRecords&& records) {
                                window.promoteImd (std::move (records.intermodulation));
                                window.finishRun();
                            });
        }
        case Kind::exponentialSweep:
        {
            // Mind the names: this kind records into ess, yet its metrics, verdicts and facts read
            // the tab's sweeps list. The 2D map records into sweeps, and hasCurrentResult looks
            // for it in maps.
            VhImpulseAnalyzer::Params params;
            params.sampleRate = rate;
            params.levelDbfs = tone.levelDb;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::ess, &VhImpulseAnalyzer::run),
                            [this] (VhJobRecords&& records) {
                                window.promoteEss (std::move (records.ess));
                                window.finishRun();
                            });
        }
        case Kind::map2d:
        {
            // The map's own settings are the base, but its level comes from the tone settings, so
            // the level is shared with the other kinds.
            auto params = mapSettings;
            params.sampleRate = rate;
            params.levelDb = tone.levelDb;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::sweeps, &measureSweepResponse),
                            [this] (VhJobRecords&& records) {
                                window.promoteSweeps (std::move (records.sweeps));
                                // Only the map's handler clears the chart's pointer state, after
                                // the new data is handed over and before the run finishes.
                                window.chart().clearPointerState();
                                window.finishRun();
                            });
        }
        case Kind::singleTone:
        // A kind not listed above is measured as a single tone, although hasCurrentResult answers
        // false for it.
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
    // The lists go in as pointers to the tab's members, not as copies, so they must not be changed
    // while the chart is being filled from them.
    addDistortionChart (model,
                        { .kind = (int) shownKind, .spectrumView = (int) spectrumDrawing, .harmonicLines = harmonicLines,
                          .sweepKernels = sweepKernels, .kernelsAtLevel = kernelsAtLevel,
                          .mapSeconds = mapSettings.seconds, .heatRangeDb = w.getHeatRangeDb(),
                          .tones = &tones, .thdSweeps = &thdSweeps, .intermodulation = &intermodulation,
                          .sweeps = &sweeps, .shownMap = w.findShownResult (maps) },
                        context);
}

void VhDistortionTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    const auto& w = window;
    // Both THD kinds share one list, so results of the other kind are filtered out: with the level
    // sweep shown, byLevel is true and a result whose againstLevel is false gives no metrics.
    if (isThdSweep (shownKind))
        addGroups (
            w, thdSweeps, [byLevel = shownKind == Kind::thdAgainstLevel] (const VhThdSweepResult& r) { return r.againstLevel == byLevel; },
            taggedRows (thdSweeps, thdSweepMetrics), groups);
    else if (isIntermodulation (shownKind))
        addGroups (
            w, intermodulation, [ccif = shownKind == Kind::imdCcif] (const VhImdResult& r) { return ccif == (r.standard == "CCIF"); },
            taggedRows (intermodulation, imdMetrics), groups);
    else if (shownKind == Kind::exponentialSweep)
        addGroups (w, sweeps, taggedRows (sweeps, essMetrics), groups);
    else if (shownKind == Kind::singleTone)
        addGroups (
            w, tones,
            [this] (const VhHarmonicsResult& r) { return singleToneMetrics (r, channelTag (r, tones), tones); },
            groups);
    // The 2D sweep's map has no headline numbers of its own.
}

void VhDistortionTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    if (shownKind == Kind::singleTone)
        collectDistortionVerdicts (verdictWindow, tones, verdicts);
    else if (isThdSweep (shownKind))
        collectThdSweepVerdicts (verdictWindow, thdSweeps, verdicts);
    else if (shownKind == Kind::exponentialSweep)
        collectEssSweepVerdicts (verdictWindow, sweeps, verdicts);
    else if (isIntermodulation (shownKind))
        collectImdVerdicts (verdictWindow, intermodulation, verdicts);
    // The 2D sweep has no verdict of its own.
}

bool VhDistortionTab::hasCurrentResult() const
{
    switch (shownKind)
    {
        case Kind::singleTone: return ! tones.empty();
        case Kind::thdAgainstFrequency:
        case Kind::thdAgainstLevel:
            // A non-empty list is not enough here. With only a frequency sweep measured, the level
            // view finds no entry with againstLevel true and reports no result.
            return std::any_of (thdSweeps.begin(), thdSweeps.end(),
                                [byLevel = shownKind == Kind::thdAgainstLevel] (const VhThdSweepResult& r) { return r.againstLevel == byLevel; });
        case Kind::imdSmpte:
        case Kind::imdCcif:
            // Same rule by standard: a list holding only a "CCIF" result counts for the CCIF view
            // and not for the SMPTE one.
            return std::any_of (intermodulation.begin(), intermodulation.end(),
                                [ccif = shownKind == Kind::imdCcif] (const VhImdResult& r) { return (r.standard == "CCIF") == ccif; });
        case Kind::exponentialSweep: return ! sweeps.empty();
        case Kind::map2d: return ! maps.empty();
        default: return false;
    }
}

bool VhDistortionTab::viewRunsLive() const
{
    return shownKind == Kind::singleTone;
}

bool VhDistortionTab::startsLiveWhenShown() const
{
    // Answers true whatever the kind; syncLiveSettings makes the choice, starting the engine for
    // the single tone and stopping it for the others.
    return true;
}

void VhDistortionTab::syncLiveSettings()
{
    // Frequency, level and sample rate are passed as they stand now, so a change to any of them
    // needs another call to reach the live engine.
    if (shownKind == Kind::singleTone)
        window.liveAnalysisEngine().startHarmonics (toneSettings.frequency, toneSettings.levelDb, window.getSampleRate());
    else
        window.liveAnalysisEngine().stop();
}

bool VhDistortionTab::pullLiveResults()
{
    // Live harmonics concern only the single tone's list. The held list and the live flag go along
    // because takeLive works on all three together.
    return takeLive (window.liveAnalysisEngine().harmonicsResults(), tones, heldTones, tonesAreLive);
}

void VhDistortionTab::addChips (std::vector<VhChip>& chips)
{
    // Chips are appended, so the order of these calls is the order in the list: channel first,
    // precision last.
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
    switch (shownKind)
    {
        case Kind::singleTone:
            addChannels (f, tones);
            addLargestBits (f, tones);
            // Only the first result is looked at; if it is missing or holds an error, the FFT size
            // keeps the value it came in with.
            if (! tones.empty() && tones.front().error.isEmpty())
                f.toneFftSize = tones.front().fftSize;
            // Set for the single tone alone; the other kinds leave liveShown as it was.
            in.liveShown = tonesAreLive;
            break;
        case Kind::thdAgainstFrequency:
        case Kind::thdAgainstLevel:
        {
            addChannels (f, thdSweeps);
            addLargestBits (f, thdSweeps);
            const bool byLevel = shownKind == Kind::thdAgainstLevel;
            // Takes the first usable sweep of the shown kind. An axis of 31 values gives 31 sweep
            // points.
            if (const auto* sweep = firstUsable (thdSweeps, [byLevel] (const VhThdSweepResult& r) { return r.againstLevel == byLevel; }))
            {
                f.sweepPoints = (int) sweep->axis.size();
                f.sweepFftSize = sweep->fftSize;
            }
            break;
        }
        case Kind::exponentialSweep:
            addChannels (f, sweeps);
            addLargestBits (f, sweeps);
            if (const auto* ess = firstUsable (sweeps))
            {
                f.essSeconds = ess->sweepSeconds;
                f.essHarmonics = ess->orders;
                f.essWindow = ess->windowLength;
            }
            break;
        case Kind::imdSmpte:
        case Kind::imdCcif:
        case Kind::map2d:
        default:
        {
            addChannels (f, intermodulation);
            addLargestBits (f, intermodulation);
            // For the SMPTE kind this is false, so the first usable result with a standard other
            // than "CCIF" supplies the FFT size.
            const bool ccif = shownKind == Kind::imdCcif;
            if (const auto* imd = firstUsable (intermodulation, [ccif] (const VhImdResult& r) { return (r.standard == "CCIF") == ccif; }))
                f.imdFftSize = imd->fftSize;
            break;
        }
    }
}

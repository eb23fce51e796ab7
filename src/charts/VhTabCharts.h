#pragma once

#include "charts/VhChartFeed.h"
#include "charts/VhTabModes.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhPerfResult.h"
#include "signal/VhScopeResult.h"

#include <vector>

// The charts of the measuring tabs other than DISTORTION and YOUR AUDIO. Each builder works on a
// fresh model (freshChartModel) and changes only what its tab needs.

/** The y range that live magnitude curves keep between rebuilds: widening at once, narrowing by
    4 % of the way per rebuild, so the picture does not jump while a knob turns. */
struct VhStickyRange
{
    bool valid = false;
    double low = 0.0;
    double high = 0.0;

    /** The range to show for a newly computed one; remembers what it returns. */
    juce::Range<double> follow (double targetLow, double targetHigh, bool sticky);
    void forget() { valid = false; }
};

/** FREQUENCY magnitude, phase or excess group delay; any other view draws the plain magnitude
    curve, its range taken over every point. `live` says the results come from live analysis, whose magnitude range is
    kept in `range`. */
void addResponseChart (VhChartModel& model, const std::vector<VhCurveResult>& curves, VhFrequencyView view,
                       const VhChartFeedContext& context, bool live, VhStickyRange& range);

/** FREQUENCY decay lines: energy and decay curve of every drawn decay result. */
void addDecayLinesChart (VhChartModel& model, const std::vector<VhDecayResult>& decays, const VhChartFeedContext& context);

/** FREQUENCY decay waterfall of the shown decay result (none: axes only); the colours span
    rangeDb below the loudest cell's next multiple of 10. */
void addDecayWaterfallChart (VhChartModel& model, const VhDecayResult* shown, double rangeDb, double sampleRate);

/** COMPRESSION transfer curve over the level ramp fromDb .. toDb. */
void addTransferChart (VhChartModel& model, const std::vector<VhDynamicsResult>& results, double fromDb, double toDb,
                       const VhChartFeedContext& context);

/** COMPRESSION attack and release over -0.4 s .. endSeconds (burst plus after-burst). */
void addAttackReleaseChart (VhChartModel& model, const std::vector<VhDynamicsResult>& results, double endSeconds,
                            const VhChartFeedContext& context);

/** WAVEFORM: output over time, or against the input (waveshaper). */
void addWaveformChart (VhChartModel& model, const std::vector<VhScopeResult>& results, bool waveshaper,
                       const VhChartFeedContext& context);

/** A vs B: both spectra (with one result) and the difference of every result. */
void addNullChart (VhChartModel& model, const std::vector<VhNullResult>& results, const VhChartFeedContext& context);

/** CPU: share of the real-time budget against block size. */
void addCpuChart (VhChartModel& model, const std::vector<VhPerfResult>& results, const VhChartFeedContext& context);

/** HONESTY: the self-noise spectrum of every drawn result. */
void addHonestyChart (VhChartModel& model, const std::vector<VhChecksResult>& results, const VhChartFeedContext& context);

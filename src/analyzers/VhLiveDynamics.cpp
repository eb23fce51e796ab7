/*
 * Builds the live compressor measurement from a looping tone staircase and the levels read back
 * from it. The geometry is worked out once in samples; the stimulus and the detector then both
 * derive the current step from a running sample position, so they agree without exchanging
 * messages. The detector keeps its half-finished window and its step readings in the slot state,
 * which lets a step span many calls. The analysis only reads those readings, so it can run at any
 * moment between blocks, and turns them into curve points and, after a full climb, a fit.
 */
#include "analyzers/VhLiveDynamics.h"

#include "signal/VhCompressorFit.h"

#include <algorithm>
#include <cmath>

// With the default spec there are floor(66 / 1.5) + 1 = 45 levels, or 89 steps when it also
// descends. A step lasts 19200 samples and its window is the last 4800. An end below the start
// still gives one level, and an end between two steps is rounded down to the lower one.
VhLiveStaircase VhLiveStaircase::of (const VhLiveStaircaseSpec& spec)
{
    VhLiveStaircase s;
    s.startDb = spec.startDb;
    s.upAndDown = spec.upAndDown;
    s.sampleRate = spec.sampleRate;
    s.levels = std::max (1, (int) std::floor ((spec.endDb - spec.startDb) / stepDb) + 1);
    s.steps = spec.upAndDown ? 2 * s.levels - 1 : s.levels;
    s.stepLength = std::max<std::int64_t> (1, (std::int64_t) (spec.settleSeconds * spec.sampleRate));
    s.leadIn = (std::int64_t) spec.sampleRate;
    s.cycle = s.leadIn + s.stepLength * s.steps;
    s.window = s.stepLength < 2 ? 0 : std::min ((std::int64_t) (0.1 * spec.sampleRate), s.stepLength / 2);
    return s;
}

double VhLiveStaircase::levelDbOfStep (int k) const noexcept
{
    // With 45 levels, step 44 is the top, step 45 maps to level 43 and step 88 to level 0.
    const int j = k < levels ? k : 2 * levels - k - 2;
    return startDb + stepDb * j;
}

float VhLiveStaircase::sample (std::int64_t n) const noexcept
{
    const auto p = n % cycle;
    const int k = p < leadIn ? 0 : (int) std::min<std::int64_t> ((p - leadIn) / stepLength, steps - 1);
    // The phase runs on n rather than on the place in the cycle, so the tone continues unbroken
    // when the level changes or the cycle wraps.
    const double tone = std::sin (juce::MathConstants<double>::twoPi * toneHz * (double) n / sampleRate);
    return (float) (std::pow (10.0, levelDbOfStep (k) / 20.0) * tone);
}

void detectStaircaseSteps (VhLiveSlotState& state, const VhLiveStaircase& staircase, int detector,
                           const float* measured, int count, std::int64_t firstPosition)
{
    if ((int) state.stepLevelsDb.size() != staircase.steps)
    {
        state.stepLevelsDb.assign ((size_t) staircase.steps, 0.0f);
        state.stepMeasured.assign ((size_t) staircase.steps, 0.0f);
    }

    const auto l = staircase.stepLength;
    for (int i = 0; i < count; ++i)
    {
        // The stimulus sample this output answers.
        const auto g = firstPosition + i - state.reportedLatency;
        // Outputs from before the first stimulus sample has come through answer nothing, and a
        // negative g would give a negative remainder below.
        if (g < 0)
            continue;
        const auto p = g % staircase.cycle;
        if (p < staircase.leadIn)
            continue;
        const auto k = (int) std::min<std::int64_t> ((p - staircase.leadIn) / l, staircase.steps - 1);
        const auto pos = (p - staircase.leadIn) % l;

        // Only the end of a step, where the plug-in has settled, counts.
        if (pos < l - staircase.window)
            continue;
        if (pos == l - staircase.window)
        {
            // The window accumulators live in the slot state because a window outlasts a block:
            // 4800 samples take about ten blocks of 512.
            state.windowPeakPositive = state.windowPeakNegative = state.windowSumSquares = 0.0;
            state.windowCount = 0;
        }

        const double x = measured[i];
        if (std::isfinite (x))
        {
            state.windowPeakPositive = std::max (state.windowPeakPositive, x);
            state.windowPeakNegative = std::max (state.windowPeakNegative, -x);
            state.windowSumSquares += x * x;
            ++state.windowCount;
        }

        if (pos == l - 1)
        {
            double value = state.windowPeakPositive;
            if (detector == VhLiveStaircase::negativePeak)
                value = state.windowPeakNegative;
            else if (detector == VhLiveStaircase::eitherPeak)
                value = std::max (state.windowPeakPositive, state.windowPeakNegative);
            else if (detector == VhLiveStaircase::rms)
                value = state.windowCount > 0 ? std::sqrt (state.windowSumSquares / state.windowCount) : 0.0;
            // The floor of 1e-9 turns silence into -180 dB instead of minus infinity. Later cycles
            // overwrite the step's earlier reading.
            state.stepLevelsDb[(size_t) k] = (float) (20.0 * std::log10 (std::max (1e-9, value)));
            state.stepMeasured[(size_t) k] = 1.0f;
        }
    }
}

std::optional<VhDynamicsResult> analyseLiveDynamics (const VhLiveSlotState& state, const VhLiveAnalysisSpec& spec,
                                                     const VhLiveStaircase& staircase)
{
    if (state.stepLevelsDb.empty() || (int) state.stepLevelsDb.size() != staircase.steps)
        return std::nullopt;

    VhDynamicsResult result;
    result.slot = spec.slot;
    result.pluginName = state.displayName;
    result.sampleRate = spec.sampleRate;
    result.reportedLatency = state.reportedLatency;
    result.channel = spec.channel;

    const int steps = staircase.steps;
    const int climbing = staircase.upAndDown ? (steps + 1) / 2 : steps;
    auto measured = [&state] (int k) { return state.stepMeasured[(size_t) k] > 0.0f; };
    bool climbComplete = true;
    for (int i = 0; i < climbing; ++i)
    {
        if (! measured (i))
        {
            climbComplete = false;
            continue;
        }
        // An unread step is left out rather than entered as a zero, so the points may have gaps
        // until the climb is complete.
        result.inDb.push_back ((float) (staircase.startDb + VhLiveStaircase::stepDb * i));
        result.outDb.push_back (state.stepLevelsDb[(size_t) i]);
    }

    if (staircase.upAndDown && climbComplete)
    {
        // Lowest input first; the top step is played once and shared with the way up.
        std::vector<float> down ((size_t) climbing);
        bool descentComplete = true;
        for (int i = 0; i < climbing && descentComplete; ++i)
        {
            // For 45 levels, i = 0 reads step 88, i = 43 reads step 45 and i = 44 reads the shared
            // top step 44.
            const int j = i == climbing - 1 ? i : 2 * climbing - i - 2;
            descentComplete = measured (j);
            down[(size_t) i] = state.stepLevelsDb[(size_t) j];
        }
        if (descentComplete)
            result.outDownDb = std::move (down);
    }

    if (result.inDb.size() < 8)
        return std::nullopt;
    if (! climbComplete)
    {
        result.ratio = 0.0;
        return result;
    }
    // The fit is given one fixed spacing for all points, which holds only because a climb with
    // gaps has already returned above.
    const auto fit = fitCompressorCurve (result.inDb, result.outDb, VhLiveStaircase::stepDb);
    result.makeupDb = fit.makeupDb;
    result.thresholdDb = fit.thresholdDb;
    result.ratio = fit.ratio;
    result.kneeDb = fit.kneeDb;
    return result;
}

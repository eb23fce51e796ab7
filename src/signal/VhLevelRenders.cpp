#include "signal/VhLevelRenders.h"


#include <algorithm>
#include <cmath>
#include <numbers>

void VhStepStats::add (double y)
{
    maxPositive = std::max (maxPositive, y);
    maxNegative = std::max (maxNegative, -y);
    sumSquares += y * y;
    ++count;
}

double VhStepStats::reading() const
{
    switch (detector)
    {
        case 0: return maxPositive;
        case 1: return maxNegative;
        case 2: return std::max (maxPositive, maxNegative);
        case 3: return count < 1 ? 0.0 : std::sqrt (sumSquares / count);
        default: return maxPositive;
    }
}

double VhStaircase::levelAmplitude (int level) const
{
    return std::pow (10.0, (startDb + level * stepDb) / 20.0);
}

double VhLevelBurst::amplitude (std::int64_t n) const
{
    if (n < burstStart)
        return lowAmplitude;
    return n < burstStart + burstLength ? highAmplitude : afterAmplitude;
}

namespace
{
/** The block loop every render shares: amplitude(n) schedules the sine, collect(n, y) receives
    every kept output sample with n below the total. */
template <typename Schedule, typename Collect>
bool playSchedule (const VhLevelRender& r, Schedule&& amplitude, Collect&& collect)
{
    VhBlockRunner<float> runner (r.processor, r.blockSpec());
    const double omega = 2.0 * std::numbers::pi * r.frequencyHz / r.sampleRate;
    VhPeriodicSine own (omega);
    auto& sine = r.sine != nullptr && r.sine->stepRadians() == omega ? *r.sine : own;

    const auto feed = [&] (VhBlockRunner<float>& block, std::int64_t start)
    {
        const double* s = sine.values (start, block.blockSize());
        const auto scheduled = [&] (int i)
        {
            const auto n = start + i;
            return (n < r.totalSamples ? amplitude (n) : 0.0) * s[i];
        };
        if (! r.sidechain.enabled)
        {
            block.feed (scheduled);
            return;
        }
        block.feed ([&] (int i) { return r.mainAmplitude * s[i]; });
        block.feedSidechain (scheduled);
    };
    const auto take = [&] (VhBlockRunner<float>& block, const VhPlayedBlock& played)
    {
        for (int i = 0; i < played.count; ++i)
            collect (played.start + i, block.template kept<double> (i));
        return true;
    };
    juce::String cancelled; // the renders answer a cancel with false
    return vhPlayBlocks (runner, r.blockLoop(), feed, take, cancelled);
}

/** offset / length for offsets (not negative) asked in turn: divides only when an offset leaves
    the span of lengths that answered last, as the renders ask for every sample in order. */
struct RunningQuotient
{
    std::int64_t length = 1;
    std::int64_t from = 0; // the span [from, to) whose offsets share the quotient; empty at first
    std::int64_t to = 0;
    std::int64_t quotient = 0;

    std::int64_t of (std::int64_t offset)
    {
        if (offset < from || offset >= to)
        {
            quotient = offset / length;
            from = quotient * length;
            to = from + length;
        }
        return quotient;
    }
};

/** The step whose measured end plays sample n, or -1 outside every measured end. */
struct MeasuredStep
{
    const VhStaircase& stairs;
    RunningQuotient steps { stairs.stepLength };

    int operator() (std::int64_t n)
    {
        if (n < stairs.settle)
            return -1;
        const auto offset = n - stairs.settle;
        const auto step = steps.of (offset);
        if (offset - steps.from < stairs.stepLength - stairs.window)
            return -1;
        return (int) std::min<std::int64_t> (step, stairs.steps - 1);
    }
};

/** A staircase's amplitude, worked out once per step rather than once per sample: the level
    holds for the whole step. */
struct StepAmplitude
{
    const VhStaircase& stairs;
    RunningQuotient steps { stairs.stepLength };
    int level = -1;
    double value = 0.0;

    double operator() (std::int64_t n)
    {
        int k = 0;
        if (n >= stairs.settle)
        {
            const int step = (int) std::min<std::int64_t> (steps.of (n - stairs.settle), stairs.steps - 1);
            k = step < stairs.upSteps ? step : 2 * stairs.upSteps - step - 2;
        }
        if (k != level)
        {
            level = k;
            value = stairs.levelAmplitude (k);
        }
        return value;
    }
};

void addTo (std::vector<VhStepStats>& stats, int index, double y)
{
    if (index >= 0 && index < (int) stats.size())
        stats[(size_t) index].add (y);
}
} // namespace

bool renderStaircase (const VhLevelRender& render, const VhStaircase& stairs,
                      std::vector<VhStepStats>& up, std::vector<VhStepStats>& down, bool& nonFinite)
{
    MeasuredStep measuredStep { stairs };
    return playSchedule (render, StepAmplitude { stairs },
                         [&] (std::int64_t n, double y)
                         {
                             if (! std::isfinite (y))
                             {
                                 nonFinite = true;
                                 return;
                             }
                             const int k = measuredStep (n);
                             if (k < 0)
                                 return;
                             if (k < stairs.upSteps)
                                 addTo (up, k, y);
                             else
                                 addTo (down, 2 * stairs.upSteps - k - 2, y);
                         });
}

bool renderStaircasePeaks (const VhLevelRender& render, const VhStaircase& stairs, std::vector<VhStepStats>& steps)
{
    auto rising = stairs;
    rising.upSteps = stairs.steps;
    MeasuredStep measuredStep { rising };
    return playSchedule (render, StepAmplitude { rising },
                         [&] (std::int64_t n, double y)
                         {
                             if (std::isfinite (y))
                                 addTo (steps, measuredStep (n), y);
                         });
}

bool renderSilencePeak (const VhLevelRender& render, double& peak)
{
    peak = 0.0;
    return playSchedule (render, [] (std::int64_t) { return 0.0; },
                         [&] (std::int64_t n, double y)
                         {
                             if (std::isfinite (y) && n >= render.totalSamples / 2)
                                 peak = std::max (peak, std::abs (y));
                         });
}

bool renderLevelBurst (const VhLevelRender& render, const VhLevelBurst& burst,
                       std::vector<double>& input, std::vector<double>& output, bool& nonFinite)
{
    input.assign ((size_t) std::max (0, burst.bins), 0.0);
    output.assign ((size_t) std::max (0, burst.bins), 0.0);
    RunningQuotient inBins { burst.binLength }, outBins { burst.binLength };
    const auto binOf = [&] (RunningQuotient& bins, std::int64_t offset)
    { return (size_t) std::min<std::int64_t> (bins.of (offset), burst.bins - 1); };

    return playSchedule (render, [&] (std::int64_t n) { return burst.amplitude (n); },
                         [&] (std::int64_t n, double y)
                         {
                             if (! std::isfinite (y))
                             {
                                 nonFinite = true;
                                 return;
                             }
                             if (burst.bins < 1)
                                 return;
                             const auto in = n - burst.envelopeStart;
                             if (in >= 0 && in < burst.envelopeLength)
                             {
                                 auto& bin = input[binOf (inBins, in)];
                                 bin = std::max (bin, burst.amplitude (n));
                             }
                             const auto out = n - burst.latency - burst.envelopeStart;
                             if (out >= 0 && out < burst.envelopeLength)
                             {
                                 auto& bin = output[binOf (outBins, out)];
                                 bin = std::max (bin, std::abs (y));
                             }
                         });
}

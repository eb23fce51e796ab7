#include "signal/VhLevelRenders.h"


#include <algorithm>
#include <cmath>
#include <limits>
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
constexpr auto forever = std::numeric_limits<std::int64_t>::max();

/** An amplitude and the sample before which it holds: a schedule answers for a stretch at a time. */
struct HeldAmplitude
{
    double value = 0.0;
    std::int64_t until = forever;
};

/** The block loop every render shares: amplitude(n) schedules the sine (a HeldAmplitude from n
    on), collect(n, y, count) receives the kept output samples n .. n + count - 1 below the total,
    a block at a time. */
template <typename Schedule, typename Collect>
bool playSchedule (const VhLevelRender& r, Schedule&& amplitude, Collect&& collect)
{
    VhBlockRunner<float> runner (r.processor, r.blockSpec());
    const double omega = 2.0 * std::numbers::pi * r.frequencyHz / r.sampleRate;
    VhPeriodicSine own (omega);
    auto& sine = r.sine != nullptr && r.sine->stepRadians() == omega ? *r.sine : own;
    std::vector<double> scheduled ((size_t) runner.blockSize()), kept ((size_t) runner.blockSize());

    const auto feed = [&] (VhBlockRunner<float>& block, std::int64_t start)
    {
        const double* s = sine.values (start, block.blockSize());
        for (int i = 0; i < block.blockSize();)
        {
            const auto n = start + i;
            HeldAmplitude held;
            if (n < r.totalSamples)
            {
                held = amplitude (n);
                held.until = std::min (held.until, r.totalSamples);
            }
            const int end = (int) std::min<std::int64_t> (block.blockSize(), held.until - start);
            for (; i < end; ++i)
                scheduled[(size_t) i] = held.value * s[i];
        }
        if (! r.sidechain.enabled)
        {
            block.feed ([&] (int i) { return scheduled[(size_t) i]; });
            return;
        }
        block.feed ([&] (int i) { return r.mainAmplitude * s[i]; });
        block.feedSidechain ([&] (int i) { return scheduled[(size_t) i]; });
    };
    const auto take = [&] (VhBlockRunner<float>& block, const VhPlayedBlock& played)
    {
        for (int i = 0; i < played.count; ++i)
            kept[(size_t) i] = block.template kept<double> (i);
        collect (played.start, kept.data(), played.count);
        return true;
    };
    juce::String cancelled; // the renders answer a cancel with false
    return vhPlayBlocks (runner, r.blockLoop(), feed, take, cancelled);
}

/** offset / length for offsets (not negative) asked in turn: divides only when an offset leaves
    the span of lengths that answered last, as the renders ask for samples in order. */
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

/** The step whose measured end plays sample n (-1 outside every measured end), and the sample
    before which that answer holds. */
struct MeasuredStep
{
    const VhStaircase& stairs;
    RunningQuotient steps { stairs.stepLength };

    struct Span
    {
        int step = -1;
        std::int64_t until = forever;
    };

    Span operator() (std::int64_t n)
    {
        if (n < stairs.settle)
            return { -1, stairs.settle };
        const auto offset = n - stairs.settle;
        const auto step = steps.of (offset);
        const auto measuredFrom = stairs.settle + steps.from + stairs.stepLength - stairs.window;
        if (n < measuredFrom)
            return { -1, measuredFrom };
        return { (int) std::min<std::int64_t> (step, stairs.steps - 1), stairs.settle + steps.to };
    }

    /** Hands each stretch of y (samples first .. first + count - 1) to stretch (step, y, count). */
    template <typename Stretch>
    void split (std::int64_t first, const double* y, int count, Stretch&& stretch)
    {
        for (int i = 0; i < count;)
        {
            const auto span = (*this) (first + i);
            const int end = (int) std::min<std::int64_t> (count, span.until - first);
            stretch (span.step, y + i, end - i);
            i = end;
        }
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

    HeldAmplitude operator() (std::int64_t n)
    {
        int k = 0;
        auto until = stairs.settle;
        if (n >= stairs.settle)
        {
            const auto q = steps.of (n - stairs.settle);
            const int step = (int) std::min<std::int64_t> (q, stairs.steps - 1);
            k = step < stairs.upSteps ? step : 2 * stairs.upSteps - step - 2;
            until = q < stairs.steps - 1 ? stairs.settle + steps.to : forever;
        }
        if (k != level)
        {
            level = k;
            value = stairs.levelAmplitude (k);
        }
        return { value, until };
    }
};
} // namespace

bool renderStaircase (const VhLevelRender& render, const VhStaircase& stairs,
                      std::vector<VhStepStats>& up, std::vector<VhStepStats>& down, bool& nonFinite)
{
    MeasuredStep measuredStep { stairs };
    return playSchedule (render, StepAmplitude { stairs },
                         [&] (std::int64_t first, const double* y, int count)
                         {
                             measuredStep.split (first, y, count, [&] (int k, const double* samples, int length)
                             {
                                 const int index = k < stairs.upSteps ? k : 2 * stairs.upSteps - k - 2;
                                 auto& stats = k < stairs.upSteps ? up : down;
                                 if (k < 0 || index < 0 || index >= (int) stats.size())
                                 {
                                     for (int i = 0; i < length; ++i)
                                         nonFinite = nonFinite || ! std::isfinite (samples[i]);
                                     return;
                                 }
                                 auto& step = stats[(size_t) index];
                                 for (int i = 0; i < length; ++i)
                                 {
                                     if (std::isfinite (samples[i]))
                                         step.add (samples[i]);
                                     else
                                         nonFinite = true;
                                 }
                             });
                         });
}

bool renderStaircasePeaks (const VhLevelRender& render, const VhStaircase& stairs, std::vector<VhStepStats>& steps)
{
    auto rising = stairs;
    rising.upSteps = stairs.steps;
    MeasuredStep measuredStep { rising };
    return playSchedule (render, StepAmplitude { rising },
                         [&] (std::int64_t first, const double* y, int count)
                         {
                             measuredStep.split (first, y, count, [&] (int k, const double* samples, int length)
                             {
                                 if (k < 0 || k >= (int) steps.size())
                                     return;
                                 auto& step = steps[(size_t) k];
                                 for (int i = 0; i < length; ++i)
                                     if (std::isfinite (samples[i]))
                                         step.add (samples[i]);
                             });
                         });
}

bool renderSilencePeak (const VhLevelRender& render, double& peak)
{
    peak = 0.0;
    return playSchedule (render, [] (std::int64_t) { return HeldAmplitude {}; },
                         [&] (std::int64_t first, const double* y, int count)
                         {
                             for (int i = 0; i < count; ++i)
                                 if (std::isfinite (y[i]) && first + i >= render.totalSamples / 2)
                                     peak = std::max (peak, std::abs (y[i]));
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

    const auto held = [&] (std::int64_t n) -> HeldAmplitude
    {
        const auto burstEnd = burst.burstStart + burst.burstLength;
        if (n < burst.burstStart)
            return { burst.lowAmplitude, burst.burstStart };
        return n < burstEnd ? HeldAmplitude { burst.highAmplitude, burstEnd } : HeldAmplitude { burst.afterAmplitude, forever };
    };
    return playSchedule (render, held,
                         [&] (std::int64_t first, const double* y, int count)
                         {
                             for (int i = 0; i < count; ++i)
                             {
                                 const auto n = first + i;
                                 if (! std::isfinite (y[i]))
                                 {
                                     nonFinite = true;
                                     continue;
                                 }
                                 if (burst.bins < 1)
                                     continue;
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
                                     bin = std::max (bin, std::abs (y[i]));
                                 }
                             }
                         });
}

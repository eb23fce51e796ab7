#include "signal/VhLevelRenders.h"

#include "signal/VhFiniteSamples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <tuple>
#include <type_traits>
#include <utility>

// The per-sample loops of the renders take the widest registers the processor has: each value is
// worked out by the same operations whatever the width, none fused into another (the widest
// registers could fuse a square into its sum, which rounds once where the others round twice).
#define VH_SAMPLE_LOOP __attribute__ ((target_clones ("avx512f", "avx2", "default"), optimize ("fp-contract=off")))

namespace
{
// The loops that take the largest of many values, or test them all, work on as many side by side
// as the processor's registers hold: a largest value is the same whichever order finds it. A vector
// wider than the registers would go through memory at every step.
using Pair = double __attribute__ ((vector_size (2 * sizeof (double))));
using Quad = double __attribute__ ((vector_size (4 * sizeof (double))));
using Octet = double __attribute__ ((vector_size (8 * sizeof (double))));

template <typename Lanes>
constexpr int laneCount = (int) (sizeof (Lanes) / sizeof (double));

template <typename Lanes>
inline __attribute__ ((always_inline)) void loadLanes (const double* values, Lanes& lanes)
{
    std::memcpy (&lanes, values, sizeof (Lanes));
}

template <typename Lanes>
inline __attribute__ ((always_inline)) double largestLane (const Lanes& lanes)
{
    double largest = lanes[0];
    for (int lane = 1; lane < laneCount<Lanes>; ++lane)
        largest = std::max (largest, lanes[lane]);
    return largest;
}

// Loop::run<Lanes> (args...) with the widest lanes the processor has.
#if defined(__x86_64__) && defined(__GNUC__)
template <typename Loop, typename... Args>
__attribute__ ((target ("avx512f"))) auto onEightLanes (Args... args)
{
    return Loop::template run<Octet> (args...);
}

template <typename Loop, typename... Args>
__attribute__ ((target ("avx2"))) auto onFourLanes (Args... args)
{
    return Loop::template run<Quad> (args...);
}
#endif

template <typename Loop, typename... Args>
auto inWidestLanes (Args... args)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const int width = __builtin_cpu_supports ("avx512f") ? 8 : __builtin_cpu_supports ("avx2") ? 4 : 2;
    if (width == 8)
        return onEightLanes<Loop> (args...);
    if (width == 4)
        return onFourLanes<Loop> (args...);
#endif
    return Loop::template run<Pair> (args...);
}

/** vhAllFinite, as many samples at a time as the lanes hold. */
struct AllFinite
{
    template <typename Lanes>
    static inline __attribute__ ((always_inline)) bool run (const double* y, int count)
    {
        return vhfinite::allFinite<double, Lanes> (y, count);
    }
};

bool allFinite (const double* y, int count)
{
    return inWidestLanes<AllFinite> (y, count);
}

/** The largest sample and the largest negated sample of count finite samples, from the stats' own
    on: they start from +0 and take only larger values, so no -0 can win. */
struct LargestPeaks
{
    template <typename Lanes>
    static inline __attribute__ ((always_inline)) std::pair<double, double> run (double positiveFrom, double negativeFrom,
                                                                                 const double* y, int count)
    {
        Lanes positive = Lanes {} + positiveFrom, negative = Lanes {} + negativeFrom;
        int i = 0;
        for (; i + laneCount<Lanes> <= count; i += laneCount<Lanes>)
        {
            Lanes v;
            loadLanes (y + i, v);
            positive = positive < v ? v : positive;
            negative = negative < -v ? -v : negative;
        }
        for (; i < count; ++i)
        {
            positive[0] = std::max (positive[0], y[i]);
            negative[0] = std::max (negative[0], -y[i]);
        }
        return { largestLane (positive), largestLane (negative) };
    }
};

/** sum plus the squares of count samples, each rounded before it is added, added in order. */
VH_SAMPLE_LOOP double sumOfSquares (double sum, const double* y, int count)
{
    for (int j = 0; j < count; ++j)
        sum += y[j] * y[j];
    return sum;
}

/** Adds count finite samples to the stats. */
void addStretch (VhStepStats& stats, const double* y, int count)
{
    std::tie (stats.maxPositive, stats.maxNegative) = inWidestLanes<LargestPeaks> (stats.maxPositive, stats.maxNegative, y, count);
    if (stats.detector == 3)
        stats.sumSquares = sumOfSquares (stats.sumSquares, y, count);
    stats.count += count;
}
} // namespace

bool VhStepStats::addFinite (const double* y, int length)
{
    // Nearly always every sample is finite: one stretch, found without a test per sample.
    if (allFinite (y, length))
    {
        addStretch (*this, y, length);
        return true;
    }
    bool finite = true;
    for (int i = 0; i < length;)
    {
        int end = i;
        while (end < length && std::isfinite (y[end]))
            ++end;
        addStretch (*this, y + i, end - i);
        finite = finite && end == length;
        i = end + 1;
    }
    return finite;
}

VH_SAMPLE_LOOP void keptInDouble (const VhBlockRunner<float>& block, int count, double* out)
{
    // One loop per mode instead of a choice per sample.
    const auto keepAll = [&] (auto mode)
    {
        for (int i = 0; i < count; ++i)
            out[i] = block.keptBy<double> (mode(), i);
    };
    switch (block.channelMode())
    {
        case VhChannelMode::right: keepAll (std::integral_constant<int, VhChannelMode::right>()); break;
        case VhChannelMode::mid: keepAll (std::integral_constant<int, VhChannelMode::mid>()); break;
        case VhChannelMode::side: keepAll (std::integral_constant<int, VhChannelMode::side>()); break;
        default: keepAll (std::integral_constant<int, VhChannelMode::left>()); break;
    }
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

namespace
{
constexpr auto forever = std::numeric_limits<std::int64_t>::max();

/** The larger of largest (+0 or more) and the largest finite |y[i]|, i below count: magnitudes
    are never -0 where they can win (a -0 sample's stays below +0), so the same value wins in any
    order. */
struct LargestFiniteMagnitude
{
    template <typename Lanes>
    static inline __attribute__ ((always_inline)) double run (double largest, const double* y, int count)
    {
        Lanes lanes = Lanes {} + largest;
        const Lanes top = Lanes {} + std::numeric_limits<double>::max();
        int i = 0;
        for (; i + laneCount<Lanes> <= count; i += laneCount<Lanes>)
        {
            Lanes v;
            loadLanes (y + i, v);
            const Lanes magnitude = v < 0.0 ? -v : v;
            const Lanes finite = magnitude <= top ? magnitude : Lanes {};
            lanes = lanes < finite ? finite : lanes;
        }
        for (; i < count; ++i)
        {
            const double magnitude = std::abs (y[i]);
            lanes[0] = std::max (lanes[0], magnitude <= std::numeric_limits<double>::max() ? magnitude : 0.0);
        }
        return largestLane (lanes);
    }
};

double largestFiniteMagnitude (double largest, const double* y, int count)
{
    return inWidestLanes<LargestFiniteMagnitude> (largest, y, count);
}

/** out[i] = amplitude x s[i] narrowed to float, i below count: the product rounded in double,
    then to the render's precision, as a block fed from doubles takes it. */
VH_SAMPLE_LOOP void scaleToFloats (double amplitude, const double* s, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = (float) (amplitude * s[i]);
}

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
    std::vector<float> scheduled ((size_t) runner.blockSize());
    std::vector<double> kept ((size_t) runner.blockSize());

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
            scaleToFloats (held.value, s + i, scheduled.data() + i, end - i);
            i = end;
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
        keptInDouble (block, played.count, kept.data());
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
                                     nonFinite = nonFinite || ! allFinite (samples, length);
                                     return;
                                 }
                                 nonFinite = ! stats[(size_t) index].addFinite (samples, length) || nonFinite;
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
                                 steps[(size_t) k].addFinite (samples, length);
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
    const auto burstEnd = burst.burstStart + burst.burstLength;
    const auto envelopeEnd = burst.envelopeStart + burst.envelopeLength;
    // A bin's samples: binLength of them from the envelope's start on, the last bin taking the
    // rest of the envelope too.
    const auto binEnd = [&] (int bin, std::int64_t from)
    { return bin == burst.bins - 1 ? envelopeEnd : std::min (from + burst.binLength, envelopeEnd); };

    const auto held = [&] (std::int64_t n) -> HeldAmplitude
    {
        if (n < burst.burstStart)
            return { burst.lowAmplitude, burst.burstStart };
        return n < burstEnd ? HeldAmplitude { burst.highAmplitude, burstEnd } : HeldAmplitude { burst.afterAmplitude, forever };
    };
    RunningQuotient outBins { burst.binLength };
    const bool played = playSchedule (render, held,
                                      [&] (std::int64_t first, const double* y, int count)
                                      {
                                          nonFinite = nonFinite || ! allFinite (y, count);
                                          // Output sample n goes to the envelope at n - latency.
                                          const auto from = std::max (first, burst.envelopeStart + burst.latency);
                                          const auto end = std::min (first + count, envelopeEnd + burst.latency);
                                          for (auto n = from; n < end && burst.bins > 0;)
                                          {
                                              const auto offset = n - burst.latency - burst.envelopeStart;
                                              const int bin = (int) std::min<std::int64_t> (outBins.of (offset), burst.bins - 1);
                                              const auto stretchEnd = std::min (end, binEnd (bin, burst.envelopeStart + outBins.from) + burst.latency);
                                              auto& largest = output[(size_t) bin];
                                              largest = largestFiniteMagnitude (largest, y + (n - first), (int) (stretchEnd - n));
                                              n = stretchEnd;
                                          }
                                      });

    // The input envelope is the schedule's: each bin's largest amplitude over the samples played.
    for (int bin = 0; bin < burst.bins; ++bin)
    {
        const auto start = burst.envelopeStart + (std::int64_t) bin * burst.binLength;
        const auto from = std::max<std::int64_t> (0, start);
        const auto end = std::min (binEnd (bin, start), render.totalSamples);
        auto& largest = input[(size_t) bin];
        if (from < std::min (end, burst.burstStart))
            largest = std::max (largest, burst.lowAmplitude);
        if (std::max (from, burst.burstStart) < std::min (end, burstEnd))
            largest = std::max (largest, burst.highAmplitude);
        if (std::max (from, burstEnd) < end)
            largest = std::max (largest, burst.afterAmplitude);
    }
    return played;
}

#include "analyzers/VhNullAnalyzer.h"

#include "analyzers/VhFractionalDelay.h"
#include "analyzers/VhNullAlignment.h"
#include "analyzers/VhNullSignal.h"
#include "analyzers/VhNullSpectra.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBlockRunner.h"
#include "signal/VhChannelMode.h"
#include "signal/VhFiniteSamples.h"
#include "signal/VhLoudnessMeter.h"
#include "signal/VhSilentOutput.h"
#include "verdicts/VhCompareVerdict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

namespace
{
constexpr double lowestRate = 8000.0;
constexpr double highestRate = 768000.0;

void storeProgress (std::atomic<float>* progress, float value)
{
    if (progress != nullptr)
        progress->store (value);
}

// Renders one slot under its own lock. Slot A is always played through its own chain: with the
// difference mode on, its current processor is the A-minus-B override, which would compare A - B
// with B.
bool renderSlot (VhPluginSlot& slot, const VhNullAnalyzer::Params& params, const std::vector<float>& signal,
                 std::vector<float>& output, bool& finite, std::atomic<float>* progress, const std::function<bool()>& cancel)
{
    const VhPluginSlot::Access access (slot);
    auto* processor = access.ownProcessor();
    return processor != nullptr
        && renderSignal (*processor, params.blockSize, signal, (int) params.sampleRate, params.channelMode,
                         output, progress, 0.0f, 0.9f, cancel, &finite);
}

// Whether lining outputs of n samples up by the fine lag f changes them: a whole-sample shift
// that leaves something to compare, or a fraction that is read between samples.
bool alignmentMoves (long n, double f)
{
    const long k = std::lround (f);
    return (k != 0 && std::abs (k) < n) || std::abs (f - (double) k) >= 0.02;
}

// Lines a and b up to the sample by the fine lag f, then to the fraction by reading b between
// its samples.
void alignFine (std::vector<float>& a, std::vector<float>& b, double f)
{
    const long k = std::lround (f);
    const double d = f - (double) k;
    const long n = (long) a.size();

    if (k != 0 && std::abs (k) < n)
    {
        const long kept = n - std::abs (k);
        a.erase (a.begin(), a.begin() + std::max (0L, -k));
        b.erase (b.begin(), b.begin() + std::max (0L, k));
        a.resize ((size_t) kept);
        b.resize ((size_t) kept);
    }

    if (std::abs (d) >= 0.02)
        b = fractionalDelay (b, d);
}

// The two outputs' samples at one index, widened, A's first, as the loudness pass's filters take them.
using OutputPair = VhKWeightingPair::Lanes;

/** How far each output lined up with its input differs from it: the difference's energy relative
    to the input's, dB. Its sums are taken one index at a time, by a loop of the caller's over the
    outputs, each adding its terms in the order of the index; the input's energy is one sum for
    both outputs. */
class NullChangeSums
{
public:
    explicit NullChangeSums (const std::vector<float>& input) : x (input.data()) {}

    /** Adds index i, the outputs' samples there given as ab. */
    void add (size_t i, OutputPair ab)
    {
        const double s = x[i];
        const OutputPair d = ab - s;
        difference += d * d;
        energy += s * s;
    }

    double changeDb (size_t output) const
    {
        return 10.0 * std::log10 (std::max (difference[output], 1.0e-30) / std::max (energy, 1.0e-30));
    }

private:
    const float* x;
    OutputPair difference {}; // A's, B's
    double energy = 0.0;
};

/** The null's sums that need no gain: A's energy and the sum of A's samples times B's, which
    tells whether B is inverted. Taken one index at a time by a loop of the caller's over the
    outputs, each in the order of the index. */
struct NullGainFreeSums
{
    /** Adds one index, the outputs' samples there given as ab. */
    void add (OutputPair ab)
    {
        const OutputPair terms = OutputPair { ab[0], ab[0] } * ab;
        energyA += terms[0];
        productAB += terms[1];
    }

    double energyA = 0.0;
    double productAB = 0.0;
};

/** What the loudness pass over the coarsely aligned outputs carries: the fine lag's sums, the
    change sums and the null's gain-free sums. */
struct NullCarriedSums
{
    VhFineLagSums lag;
    NullChangeSums change;
    NullGainFreeSums gainFree;

    void add (size_t i, OutputPair ab)
    {
        lag.add (i, ab[0]);
        change.add (i, ab);
        gainFree.add (ab);
    }
};

// One chunk's stretch of the loudness pass, the carried sums riding along: its loop issues about
// as many instructions per index as the filters' chains take cycles. In a function of their own,
// copied in and out, the sums stay in registers for the whole stretch (in the pass's loop, which
// also calls out of line, the compiler keeps them in memory). The filters' state and coefficients
// and the sums want more registers than the older forms have: where the processor has AVX-512
// with its forms for 128- and 256-bit registers (x86-64-v4), its 32 registers hold them all;
// where it has AVX2 alone, the three-operand forms still spare the copies between registers that
// the older forms need, and its wider registers take four lags' sums at once. Every value still
// takes the same products and sums in the same order, none fused into another (the newer forms
// could fuse a product into its sum, which rounds once where the others round twice).
__attribute__ ((target_clones ("arch=x86-64-v4", "avx2", "default"), flatten, noinline, optimize ("fp-contract=off")))
OutputPair weighCarrying (VhKWeightingPair& pair, NullCarriedSums& sums, const float* a, const float* b, size_t start,
                          size_t end)
{
    auto lanes = pair;
    auto carried = sums;
    const auto squares = vhWeighPairStretch (lanes, a, b, start, end, [&carried] (size_t i, OutputPair ab)
    {
        carried.add (i, ab);
    });
    pair = lanes;
    sums = carried;
    return squares;
}

// The loudness pass over the coarsely aligned outputs, carrying the null's sums.
std::array<double, 2> loudnessCarryingSums (const std::vector<float>& a, const std::vector<float>& b, double rate,
                                            NullCarriedSums& sums)
{
    return vhLoudnessOf<2> ({ &a, &b }, rate, [&] (VhKWeightingPair& pair, size_t start, size_t end)
    {
        return weighCarrying (pair, sums, a.data(), b.data(), start, end);
    });
}

// The residual and its sums, from the gain-free sums a loudness pass over the same outputs took.
// The residual takes b's storage, sample by sample as each is read: b is not read again, and the
// result needs no second buffer of the outputs' length. Four samples are worked out side by side,
// the same products and differences for each; their squares join the sums one at a time, in the
// order of the index, so that every sum is the chain a sample-by-sample loop adds. The largest
// magnitude is the same whichever order finds it, so each lane keeps its own until the end. AVX2's
// three-operand forms and wider registers (where the processor has them) spare the copies between
// registers that the older forms need. The null with B flipped back is summed only for a B that
// is inverted, in the same pass.
__attribute__ ((target_clones ("avx2", "default")))
void measureNull (const std::vector<float>& a, std::vector<float>&& b, double g, const NullGainFreeSums& gainFree,
                  VhNullResult& result)
{
    using Quad = double __attribute__ ((vector_size (32)));
    using QuadBits = std::uint64_t __attribute__ ((vector_size (32)));
    using FloatQuad = float __attribute__ ((vector_size (16)));

    double r2 = 0.0, peak = 0.0, flipped = 0.0;
    const double a2 = gainFree.energyA, ab = gainFree.productAB;
    const bool inverted = ab < 0.0;
    const size_t n = a.size();
    const float* x = a.data();
    float* y = b.data();

    // One loop each with and without the flipped sum: no choice per sample.
    const auto residualPass = [&] (auto flip)
    {
        Quad peaks {};
        const QuadBits magnitude = ~QuadBits {} >> 1; // every bit but the sign
        size_t i = 0;
        for (; i + 4 <= n; i += 4)
        {
            FloatQuad fx, fy;
            std::memcpy (&fx, x + i, sizeof (fx));
            std::memcpy (&fy, y + i, sizeof (fy));
            // Widened element by element: the compiler widens four in one instruction where it
            // splits a vector conversion into halves.
            const Quad xs { fx[0], fx[1], fx[2], fx[3] };
            const Quad ys = g * Quad { fy[0], fy[1], fy[2], fy[3] };
            const Quad r = xs - ys;
            const FloatQuad narrowed { (float) r[0], (float) r[1], (float) r[2], (float) r[3] };
            std::memcpy (y + i, &narrowed, sizeof (narrowed));
            const Quad squares = r * r;
            r2 += squares[0];
            r2 += squares[1];
            r2 += squares[2];
            r2 += squares[3];
            const Quad m = (Quad) ((QuadBits) r & magnitude);
            peaks = peaks < m ? m : peaks;
            if constexpr (decltype (flip)::value)
            {
                const Quad sums = xs + ys;
                const Quad flips = sums * sums;
                flipped += flips[0];
                flipped += flips[1];
                flipped += flips[2];
                flipped += flips[3];
            }
        }
        for (size_t k = 0; k < 4; ++k)
            peak = std::max (peak, peaks[k]);
        for (; i < n; ++i)
        {
            const double xi = x[i], yi = g * (double) y[i];
            const double r = xi - yi;
            y[i] = (float) r;
            r2 += r * r;
            peak = std::max (peak, std::abs (r));
            if constexpr (decltype (flip)::value)
                flipped += (xi + yi) * (xi + yi);
        }
    };
    if (inverted)
        residualPass (std::true_type());
    else
        residualPass (std::false_type());

    result.fullBandNullDb = 10.0 * std::log10 (std::max (r2, 1.0e-20) / std::max (a2, 1.0e-20));
    result.bitExact = r2 == 0.0;
    result.residualPeakDb = 20.0 * std::log10 (std::max (peak, 1.0e-10));
    result.bInverted = inverted;
    if (result.bInverted)
        result.flippedNullDb = 10.0 * std::log10 (std::max (flipped, 1.0e-20) / std::max (a2, 1.0e-20));
    b.resize (a.size());
    result.residual = std::move (b);
}
} // namespace

bool renderSignal (juce::AudioPluginInstance& processor, int blockSize, const std::vector<float>& signal,
                   int tail, int channelMode, std::vector<float>& output, std::atomic<float>* progress,
                   float offset, float span, const std::function<bool()>& cancel, bool* finite)
{
    const auto length = (std::int64_t) signal.size();
    const std::int64_t total = length + std::max (0, tail);
    output.clear();
    output.reserve ((size_t) total);
    processor.reset();

    VhBlockRunner<float> runner (processor, { blockSize, channelMode, {} });
    const VhBlockLoop loop { total, cancel, progress, offset, offset + span };

    // A block inside the signal is copied as it lies; only the block that reaches past its end
    // asks sample by sample whether it is signal or tail.
    const auto feed = [&] (VhBlockRunner<float>& r, std::int64_t start)
    {
        const float* from = signal.data() + std::min (start, length);
        if (start + r.blockSize() <= length)
            r.feed ([from] (int i) { return from[i]; });
        else
            r.feed ([from, inside = length - start] (int i) { return i < inside ? from[i] : 0.0f; });

        // The plug-in's own memory traffic pushes the signal and the output out of the cache
        // between blocks: the lines this block's output goes to and the next block's input are
        // asked for now, to arrive while the plug-in processes the block.
        constexpr size_t line = 64 / sizeof (float);
        const auto ahead = (size_t) r.blockSize();
        const float* next = signal.data() + std::min (start + r.blockSize(), length);
        const auto nextCount = std::min (ahead, (size_t) (length - std::min (start + r.blockSize(), length)));
        for (size_t j = 0; j < nextCount; j += line)
            __builtin_prefetch (next + j, 0);
        float* to = output.data() + output.size();
        const auto room = std::min (ahead, output.capacity() - output.size());
        for (size_t j = 0; j < room; j += line)
            __builtin_prefetch (to + j, 1);
    };
    bool allFinite = true;
    const auto take = [&] (VhBlockRunner<float>& r, const VhPlayedBlock& block)
    {
        const size_t first = output.size();
        output.resize (first + (size_t) block.count);
        float* to = output.data() + first;
        // The channel mode holds for the whole render: each mode keeps its block in a loop of its
        // own instead of choosing per sample.
        const auto keepAs = [&] (auto mode)
        {
            for (int i = 0; i < block.count; ++i)
                to[i] = r.keptBy (mode(), i);
        };
        switch (r.channelMode())
        {
            case VhChannelMode::right: keepAs (std::integral_constant<int, VhChannelMode::right>()); break;
            case VhChannelMode::mid: keepAs (std::integral_constant<int, VhChannelMode::mid>()); break;
            case VhChannelMode::side: keepAs (std::integral_constant<int, VhChannelMode::side>()); break;
            default: keepAs (std::integral_constant<int, VhChannelMode::left>()); break;
        }
        // Told while the block's samples are at hand rather than in a pass over the whole output.
        allFinite = allFinite && vhAllFinite (to, block.count);
        return true;
    };
    juce::String cancelled; // a cancel answers false
    const bool played = vhPlayBlocks (runner, loop, feed, take, cancelled);
    if (finite != nullptr)
        *finite = allFinite;
    return played;
}

VhNullResult VhNullAnalyzer::run (VhPluginSlot& slotA, VhPluginSlot& slotB, const Params& params,
                                  std::atomic<float>* progress, const std::function<bool()>& cancel)
{
    VhNullResult result;
    const double rate = params.sampleRate;
    result.sampleRate = rate;
    // Each name under its own slot's lock, one lock at a time.
    result.nameA = VhPluginSlot::Access (slotA).slotName();
    result.nameB = VhPluginSlot::Access (slotB).slotName();
    result.channel = channelModeName (params.channelMode);

    const auto isEmpty = [] (VhPluginSlot& slot) { return VhPluginSlot::Access (slot).ownProcessor() == nullptr; };
    if (isEmpty (slotA) || isEmpty (slotB))
    {
        result.error = "A vs B needs plugins in both slot A and slot B";
        return result;
    }

    if (! (rate >= lowestRate && rate <= highestRate))
    {
        result.error = "the sample rate must lie between 8000 and 768000 Hz";
        return result;
    }

    std::vector<float> signal;
    if (params.file.existsAsFile())
    {
        if (! readNullSignalFile (params.file, rate, signal, result.source, result.error))
            return result;
        result.file = params.file;
    }
    else
    {
        signal = makeNullPinkNoise (rate, params.seconds, params.levelDb);
        result.source = "pink noise";
    }

    if ((juce::int64) signal.size() < (juce::int64) rate)
    {
        result.error = "test signal is too short";
        return result;
    }

    // Silence cancels to nothing whatever the plug-ins do: there would be no null to measure.
    if (std::all_of (signal.begin(), signal.end(), [] (float x) { return x == 0.0f; }))
    {
        result.error = "test signal is silent";
        return result;
    }

    // A and B are independent plug-ins: each renders on a thread of its own, under its own slot's
    // lock, and no thread ever holds both locks. A's render, as long as B's, reports the progress.
    std::vector<float> outA, outB;
    bool renderedB = false, finiteA = false, finiteB = false;
    std::thread renderB ([&] { renderedB = renderSlot (slotB, params, signal, outB, finiteB, nullptr, cancel); });
    const bool renderedA = renderSlot (slotA, params, signal, outA, finiteA, progress, cancel);
    renderB.join();
    if (! renderedA || ! renderedB)
    {
        result.error = VhRenderText::aborted;
        return result;
    }

    if (! finiteA || ! finiteB)
    {
        result.error = juce::String ("a ") + VhRenderText::nonFinite;
        return result;
    }

    // A lag on the last index searched means the true one lies beyond it: nothing lines up.
    const int maxLag = (int) rate;
    // The signal's spectrum, in storage this thread keeps, serves both outputs when they are as
    // long as each other.
    thread_local VhLagReference reference;
    lagReference (signal, outA.size(), reference);
    const int lagA = coarseLag (reference, outA, maxLag);
    if (outB.size() != outA.size())
        lagReference (signal, outB.size(), reference);
    const int lagB = coarseLag (reference, outB, maxLag);
    for (auto [lag, name] : { std::pair { lagA, "A" }, std::pair { lagB, "B" } })
    {
        if (lag >= maxLag - 1)
        {
            result.error = juce::String ("the latency of slot ") + name
                         + " is beyond what the test lines up (one second or more)";
            return result;
        }
    }

    const size_t n = std::min ({ outA.size() - (size_t) lagA, outB.size() - (size_t) lagB, signal.size() });
    // Each output cut to its aligned stretch where it lies: an output without latency is only
    // shortened.
    const auto aligned = [n] (std::vector<float>& output, int lag)
    {
        output.erase (output.begin(), output.begin() + lag);
        output.resize (n);
        return std::move (output);
    };
    std::vector<float> a = aligned (outA, lagA);
    std::vector<float> b = aligned (outB, lagB);
    signal.resize (n);

    // The fine lag's sums, how far each output differs from the signal and the null's sums that
    // need no gain ride in the loudness pass over the outputs as the coarse lags left them: the
    // filters' recursion leaves the time. Outputs the fine lag moves are read again, the gain-free
    // sums riding in that pass.
    NullCarriedSums sums { VhFineLagSums (a, b), NullChangeSums (signal), {} };
    auto loudness = loudnessCarryingSums (a, b, rate, sums);
    result.changeADb = sums.change.changeDb (0);
    result.changeBDb = sums.change.changeDb (1);
    auto gainFree = sums.gainFree;
    const double f = sums.lag.lag();
    const bool moves = alignmentMoves ((long) a.size(), f);

    // The input's spectra meet the outputs as the coarse lags left them. When the fine lag moves
    // neither output, the same pass over the segments serves the comparison of A with B too.
    std::array<VhCrossSpectra, 2> againstSignal;
    VhOutputSpectra outputs;
    if (moves)
    {
        againstSignal = crossSpectra (signal, a, b);
        alignFine (a, b, f);
        gainFree = {};
        loudness = integratedLoudness (a, b, rate, [&] (size_t, OutputPair ab) { gainFree.add (ab); });
    }
    else
        outputs = outputSpectra (signal, a, b, againstSignal);
    result.incoherentADb = incoherentFractionDb (againstSignal[0], rate);
    result.incoherentBDb = incoherentFractionDb (againstSignal[1], rate);
    result.offsetSamples = (double) (lagB - lagA) + f;

    result.loudnessALufs = loudness[0];
    result.loudnessBLufs = loudness[1];
    // Nothing is matched to a silent side: B is heard, drawn and subtracted at its own level.
    result.gainMatchDb = eitherSideSilent (result) ? 0.0 : result.loudnessALufs - result.loudnessBLufs;
    const double g = std::pow (10.0, result.gainMatchDb / 20.0);

    // The output spectra are read before the residual takes b's place.
    if (moves)
        outputs = outputSpectra (a, b);
    measureNull (a, std::move (b), g, gainFree, result);
    compareSpectra (outputs.ab, g, rate, result);
    result.verdictText = compareVerdict (result).headline;
    fillDisplaySpectra (outputs, result.residual, rate, result);

    storeProgress (progress, 1.0f);
    return result;
}

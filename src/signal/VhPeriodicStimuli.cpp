#include "signal/VhPeriodicStimuli.h"

#include "signal/VhExactDivisor.h"
#include "signal/VhFft.h"
#include "signal/VhHalfSpectrum.h"
#include "signal/VhLcg48.h"
#include "signal/VhManyValues.h"
#include "signal/VhTwoPi.h"
#include "signal/VhWideLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace
{
// One period of the noise and its largest sample magnitude.
struct PeriodicNoise
{
    int length = -1;
    std::vector<double> samples;
    double peak = 0.0;
};

// The noise depends on its length alone, and a run plays it several times over at different
// levels: this thread keeps the last one made, with its peak. The reference holds until the next
// call.
const PeriodicNoise& periodicNoise (int length)
{
    thread_local PeriodicNoise kept;
    if (length == kept.length)
        return kept;
    VhComplexSpectrum bins ((size_t) length / 2 + 1);
    VhLcg48 random (VhLcg48::seedFromLetters ("MULT"));
    for (int k = 1; k < length / 2; ++k)
    {
        const double angle = vhTwoPi * random.next() / 4294967296.0;
        bins[(size_t) k] = { std::cos (angle), std::sin (angle) };
    }
    kept.samples = inverseHalfSpectrum (length, std::move (bins));
    kept.peak = largestMagnitudeOf (kept.samples, 0.0);
    kept.length = length;
    return kept;
}

VH_WIDE_LOOPS std::vector<float> scaledTo (const std::vector<double>& samples, double peak, double divisor)
{
    std::vector<float> out (samples.size());
    std::transform (samples.begin(), samples.end(), out.begin(), [&] (double s) { return (float) (peak * s / divisor); });
    return out;
}
} // namespace

std::vector<float> makePeriodicNoise (int length, double peak)
{
    const auto& noise = periodicNoise (length);
    return scaledTo (noise.samples, peak, std::max (1e-12, noise.peak));
}

VH_WIDE_LOOPS std::vector<float> makeCurveStimulus (int length, double peak, double sampleRate)
{
    // Pink tilt: -3 dB per octave above 30 Hz, flat below, unity at 1 kHz.
    const auto noise = makePeriodicNoise (length, 1.0);
    auto spectrum = zeroPaddedHalfSpectrum (noise, length);
    const VhExactDivisor perLength (length);
    constexpr int stretch = 1024;
    std::array<double, stretch> values;
    // A stretch of bins at a time: their gains' squares, then the roots several at a time.
    for (int from = 1; from < length / 2; from += stretch)
    {
        const int count = std::min (stretch, length / 2 - from);
        const std::span<double> gains (values.data(), (size_t) count);
        for (int i = 0; i < count; ++i)
            gains[(size_t) i] = 1000.0 / std::max (perLength.of ((from + i) * sampleRate), 30.0);
        squareRootsOf (gains, gains);
        for (int i = 0; i < count; ++i)
            spectrum[(size_t) (from + i)] *= gains[(size_t) i];
    }
    const auto tilted = inverseHalfSpectrum (length, std::move (spectrum));
    const double tiltedPeak = std::max (1e-30, largestMagnitudeOf (tilted, 0.0));

    struct Partial { double hz, weight, phase; };
    constexpr std::array<Partial, 4> partials { { { 180.0, 0.35, 0.0 }, { 820.0, 0.5, 1.0 },
                                                  { 2300.0, 0.6, 2.0 }, { 5100.0, 0.3, 3.0 } } };
    std::array<double, 4> cycles {};
    for (size_t p = 0; p < partials.size(); ++p)
        cycles[p] = std::round (length / sampleRate * partials[p].hz);

    const int segments = std::max (1, (int) std::lround (2.0 * length / sampleRate));
    const int segmentLength = length / segments;

    // A stretch of samples at a time, each step over the stretch while it is in the cache: the
    // tones summed partial by partial in the order a sum per sample takes them, each partial's
    // sines several at a time, then the envelope's exponentials several at a time and the mix.
    // Stretches of a multiple of four values take the same vector steps as the whole period in one
    // go, to the bit.
    std::vector<double> mixed ((size_t) length, 0.0);
    for (int from = 0; from < length; from += stretch)
    {
        const int count = std::min (stretch, length - from);
        const std::span<double> sines (values.data(), (size_t) count);
        double* const mix = mixed.data() + from;
        for (size_t p = 0; p < partials.size(); ++p)
        {
            for (int i = 0; i < count; ++i)
                sines[(size_t) i] = perLength.of (vhTwoPi * cycles[p] * (from + i)) + partials[p].phase;
            sinesOf (sines, sines);
            for (int i = 0; i < count; ++i)
                mix[i] += partials[p].weight * sines[(size_t) i];
        }
        // The envelope's time within its segment, in runs that end where a segment does.
        auto& envelopes = sines;
        for (int i = 0; i < count;)
        {
            const int within = (from + i) % segmentLength;
            const int run = std::min (count - i, segmentLength - within);
            for (int j = 0; j < run; ++j)
                envelopes[(size_t) (i + j)] = -(within + j) / (0.25 * sampleRate);
            i += run;
        }
        exponentialsOf (envelopes, envelopes);
        for (int i = 0; i < count; ++i)
            mix[i] = 0.4 * tilted[(size_t) (from + i)] / tiltedPeak + 0.6 * envelopes[(size_t) i] * mix[i];
    }
    return scaledTo (mixed, peak, std::max (1e-30, largestMagnitudeOf (mixed, 0.0)));
}

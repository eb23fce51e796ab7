#include "signal/VhPeriodicStimuli.h"

#include "signal/VhFft.h"
#include "signal/VhHalfSpectrum.h"
#include "signal/VhLcg48.h"
#include "signal/VhManyValues.h"
#include "signal/VhTwoPi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{
// Not inlined: inlined among the calls of its callers, its running largest is kept in memory,
// written and read back at every sample, which costs several times the comparison.
__attribute__ ((noinline)) double largestSampleMagnitude (const std::vector<double>& samples)
{
    // As std::max from 0 through the magnitudes in turn takes it.
    double peak = 0.0;
    for (const double s : samples)
    {
        const double magnitude = std::abs (s);
        peak = peak < magnitude ? magnitude : peak;
    }
    return peak;
}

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
    kept.peak = largestSampleMagnitude (kept.samples);
    kept.length = length;
    return kept;
}

std::vector<float> scaledTo (const std::vector<double>& samples, double peak, double divisor)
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

std::vector<float> makeCurveStimulus (int length, double peak, double sampleRate)
{
    // Pink tilt: -3 dB per octave above 30 Hz, flat below, unity at 1 kHz.
    const auto noise = makePeriodicNoise (length, 1.0);
    auto spectrum = zeroPaddedHalfSpectrum (noise, length);
    for (int k = 1; k < length / 2; ++k)
    {
        const double f = k * sampleRate / length;
        spectrum[(size_t) k] *= std::sqrt (1000.0 / std::max (f, 30.0));
    }
    const auto tilted = inverseHalfSpectrum (length, std::move (spectrum));
    const double tiltedPeak = std::max (1e-30, largestSampleMagnitude (tilted));

    struct Partial { double hz, weight, phase; };
    constexpr std::array<Partial, 4> partials { { { 180.0, 0.35, 0.0 }, { 820.0, 0.5, 1.0 },
                                                  { 2300.0, 0.6, 2.0 }, { 5100.0, 0.3, 3.0 } } };
    std::array<double, 4> cycles {};
    for (size_t p = 0; p < partials.size(); ++p)
        cycles[p] = std::round (length / sampleRate * partials[p].hz);

    const int segments = std::max (1, (int) std::lround (2.0 * length / sampleRate));
    const int segmentLength = length / segments;

    // The tones are summed partial by partial in the mix's own storage, in the order a sum per
    // sample takes them, each partial's sines four at a time.
    std::vector<double> mixed ((size_t) length, 0.0);
    thread_local std::vector<double> sines;
    sines.resize ((size_t) length);
    for (size_t p = 0; p < partials.size(); ++p)
    {
        for (int n = 0; n < length; ++n)
            sines[(size_t) n] = vhTwoPi * cycles[p] * n / length + partials[p].phase;
        sinesOf (sines, sines);
        for (int n = 0; n < length; ++n)
            mixed[(size_t) n] += partials[p].weight * sines[(size_t) n];
    }
    // The envelope's exponentials several at a time, in the sines' storage, read no more.
    auto& envelopes = sines;
    for (int n = 0; n < length; ++n)
        envelopes[(size_t) n] = -(n % segmentLength) / (0.25 * sampleRate);
    exponentialsOf (envelopes, envelopes);
    for (int n = 0; n < length; ++n)
        mixed[(size_t) n] = 0.4 * tilted[(size_t) n] / tiltedPeak + 0.6 * envelopes[(size_t) n] * mixed[(size_t) n];
    return scaledTo (mixed, peak, std::max (1e-30, largestSampleMagnitude (mixed)));
}

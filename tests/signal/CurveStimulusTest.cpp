#include "signal/VhFft.h"
#include "signal/VhPeriodicStimuli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
double peakMagnitude (const std::vector<double>& samples)
{
    double peak = 0.0;
    for (double s : samples)
        peak = std::max (peak, std::abs (s));
    return peak;
}

/** The music-like stimulus worked out sample by sample with the library's scalar sine, as the
    response analyzer has always played it: pink-tilted periodic noise plus four decaying partials
    of whole cycles per period, scaled to the peak. */
std::vector<float> scalarCurveStimulus (int length, double peak, double sampleRate)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    auto spectrum = zeroPaddedHalfSpectrum (makePeriodicNoise (length, 1.0), length);
    for (int k = 1; k < length / 2; ++k)
        spectrum[(size_t) k] *= std::sqrt (1000.0 / std::max (k * sampleRate / length, 30.0));
    const auto tilted = inverseHalfSpectrum (length, std::move (spectrum));
    const double tiltedPeak = std::max (1e-30, peakMagnitude (tilted));

    constexpr std::array<std::array<double, 3>, 4> partials { { { 180.0, 0.35, 0.0 }, { 820.0, 0.5, 1.0 },
                                                                { 2300.0, 0.6, 2.0 }, { 5100.0, 0.3, 3.0 } } };
    const int segmentLength = length / std::max (1, (int) std::lround (2.0 * length / sampleRate));
    std::vector<double> mixed ((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        double tone = 0.0;
        for (const auto& [hz, weight, phase] : partials)
            tone += weight * std::sin (twoPi * std::round (length / sampleRate * hz) * n / length + phase);
        const double envelope = std::exp (-(n % segmentLength) / (0.25 * sampleRate));
        mixed[(size_t) n] = 0.4 * tilted[(size_t) n] / tiltedPeak + 0.6 * envelope * tone;
    }
    const double mixedPeak = std::max (1e-30, peakMagnitude (mixed));
    std::vector<float> out ((size_t) length);
    for (int n = 0; n < length; ++n)
        out[(size_t) n] = (float) (peak * mixed[(size_t) n] / mixedPeak);
    return out;
}
} // namespace

// The stimulus takes its sines from the vector maths, each within two units in the last place of
// the scalar sine; rounded to float, the samples stay those of the scalar sines at every period the
// response analyzer plays at the usual rates and at the peaks its levels give.
TEST (CurveStimulus, SamplesMatchTheScalarSinesToTheBit)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        // The analyzer's periods: the first power of two from 0.68 s, then four times as long while
        // shorter than the power of two from 2.7 s.
        const auto powerOfTwoFrom = [] (double n) { int p = 1; while (p < (int) n) p *= 2; return p; };
        for (int length = powerOfTwoFrom (0.68 * rate); length < 4 * powerOfTwoFrom (2.7 * rate); length *= 4)
            for (double peak : { 1.0, 2.0 * std::pow (10.0, -12.0 / 20.0), 2.0 * std::pow (10.0, -30.0 / 20.0) })
            {
                const auto samples = makeCurveStimulus (length, peak, rate);
                const auto expected = scalarCurveStimulus (length, peak, rate);
                ASSERT_EQ (samples.size(), expected.size());
                int differing = 0;
                for (size_t i = 0; i < samples.size(); ++i)
                    differing += samples[i] != expected[i] ? 1 : 0;
                EXPECT_EQ (differing, 0) << "rate " << rate << ", length " << length << ", peak " << peak;
            }
    }
}

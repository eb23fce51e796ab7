#include <gtest/gtest.h>

#include "signal/VhImpulseDeconvolution.h"
#include "signal/VhLatencyEstimate.h"
#include "support/BandLimitedDelay.h"
#include "support/RenderSettings.h"

#include <cmath>
#include <numbers>
#include <random>

namespace
{
std::vector<double> whiteNoise (size_t length, double amplitude)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> dist (-amplitude, amplitude);
    std::vector<double> x (length);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

std::vector<double> delayedAndScaled (const std::vector<double>& x, int delay, double gain)
{
    std::vector<double> y (x.size() + (size_t) delay);
    for (size_t i = 0; i < x.size(); ++i)
        y[i + (size_t) delay] = gain * x[i];
    return y;
}
} // namespace

TEST (LatencyEstimate, FindsTheDelayAndPolarityOfADelayedCopy)
{
    const auto stimulus = whiteNoise (8192, 0.5);
    const int n = 32768;
    for (double gain : { 1.0, -0.5 })
    {
        const auto e = estimateLatency (stimulus, delayedAndScaled (stimulus, 100, gain), n, 4096, testsupport::sampleRate);
        EXPECT_NEAR (e.delaySamples, 100.0, 0.01) << gain;
        EXPECT_NEAR (e.correlationDelay, 100.0, 0.01) << gain;
        EXPECT_NEAR (e.correlation, 1.0, 1e-9) << gain;
        EXPECT_TRUE (e.consistent);
        EXPECT_EQ (e.inverted, gain < 0.0);
        EXPECT_TRUE (e.phaseMeasured);
        EXPECT_NEAR (std::abs (e.lowPhaseDegrees), gain < 0.0 ? 180.0 : 0.0, 1.0);
        EXPECT_NEAR (e.bandDelay, 100.0, 0.5);
        EXPECT_LT (e.extraLowDelay, 0.5);
    }
}

TEST (LatencyEstimate, FindsAFractionalDelay)
{
    const int n = 16384;
    const double d = 200.5;
    const auto stimulus = whiteNoise (4096, 0.5);
    const auto response = testsignals::bandLimitedDelay (stimulus, n, d);

    const auto e = estimateLatency (stimulus, response, n, 4096, testsupport::sampleRate);
    EXPECT_NEAR (e.delaySamples, d, 0.01);
    EXPECT_NEAR (e.correlationDelay, d, 0.5);
    EXPECT_FALSE (e.inverted);
}

TEST (LatencyEstimate, SilentResponseHasNoCorrelation)
{
    const auto stimulus = whiteNoise (4096, 0.5);
    const auto e = estimateLatency (stimulus, std::vector<double> (4096, 0.0), 8192, 2048, testsupport::sampleRate);
    EXPECT_EQ (e.correlation, 0.0);
    EXPECT_EQ (e.consistent, std::abs (e.correlationDelay - e.delaySamples) <= 32.0);
    EXPECT_FALSE (e.phaseMeasured);
}

TEST (LatencyEstimate, WithoutLowBandEnergyPolarityComesFromTheCorrelationPeak)
{
    // A stimulus with nothing below 200 Hz: tones from 1.2 kHz up, periodic in the transform
    // size, and a response that is its inverted circular delay by 64 samples.
    const int n = 16384;
    std::vector<double> stimulus ((size_t) n), response ((size_t) n);
    for (int bin = 400; bin < 7000; bin += 37)
        for (int i = 0; i < n; ++i)
        {
            stimulus[(size_t) i] += 0.01 * std::sin (2.0 * std::numbers::pi * bin * i / n + bin);
            response[(size_t) i] -= 0.01 * std::sin (2.0 * std::numbers::pi * bin * (i - 64) / n + bin);
        }
    const auto e = estimateLatency (stimulus, response, n, 4096, testsupport::sampleRate);
    EXPECT_FALSE (e.phaseMeasured);
    EXPECT_EQ (e.lowPhaseDegrees, 0.0);
    EXPECT_TRUE (e.inverted);
    EXPECT_EQ (e.bandDelay, 0.0);      // fewer than 8 usable bins between 20 and 500 Hz
    EXPECT_EQ (e.extraLowDelay, 0.0);
    EXPECT_NEAR (e.correlationDelay, 64.0, 0.01);
}

// A caller that needs the deconvolved response (and its magnitudes) as well takes it from the
// estimate instead of a second pass: it must be the deconvolution to the last bit, also where the stimulus has no power
// at all (there the division by zero power gives what it gives, not the estimate's own zero).
TEST (LatencyEstimate, HandsOutTheDeconvolutionBitForBit)
{
    const int n = 16384;
    const auto noise = whiteNoise (4096, 0.5);
    const std::vector<float> stimulus (noise.begin(), noise.end());
    const auto shifted = delayedAndScaled (noise, 37, -0.7);
    const std::vector<float> response (shifted.begin(), shifted.end());
    const std::vector<float> silence (4096, 0.0f);

    struct Case
    {
        const char* name;
        const std::vector<float>& stimulus;
        const std::vector<float>& response;
    };
    for (const auto& c : { Case { "delayed copy", stimulus, response }, Case { "silent stimulus", silence, response } })
    {
        const auto x = zeroPaddedHalfSpectrum (c.stimulus, n);
        const auto y = zeroPaddedHalfSpectrum (c.response, n);
        VhComplexSpectrum handedOut;
        std::vector<double> magnitudes;
        estimateLatency (VhLatencySignals { c.stimulus, c.response, x, y, nullptr, &magnitudes, &handedOut }, n, 4096, testsupport::sampleRate);

        auto expected = y;
        deconvolveInPlace (x, expected);
        ASSERT_EQ (handedOut.size(), expected.size()) << c.name;
        ASSERT_EQ (magnitudes.size(), expected.size()) << c.name;
        for (size_t k = 0; k < expected.size(); ++k)
            for (int part = 0; part < 3; ++part)
            {
                const double got = part == 0 ? handedOut[k].real() : part == 1 ? handedOut[k].imag() : magnitudes[k];
                const double want = part == 0 ? expected[k].real() : part == 1 ? expected[k].imag() : std::abs (expected[k]);
                ASSERT_TRUE (std::isnan (want) ? std::isnan (got) : got == want)
                    << c.name << ", bin " << k << ", part " << part << ": " << got << " vs " << want;
            }
    }
}

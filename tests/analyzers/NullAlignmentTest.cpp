#include "analyzers/VhFractionalDelay.h"
#include "analyzers/VhNullAlignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace
{
std::vector<float> floatNoise (size_t n)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    std::vector<float> s (n);
    for (auto& x : s)
        x = u (random);
    return s;
}

// Noise through three one-pole low-passes: its correlation peak is broad and rounded, as with
// music, so a parabola through three lags finds the fraction.
std::vector<float> smoothNoise (size_t n)
{
    auto s = floatNoise (n);
    for (int pass = 0; pass < 3; ++pass)
    {
        float y = 0.0f;
        for (auto& x : s)
            x = y += 0.1f * (x - y);
    }
    return s;
}

std::vector<float> delayedExcerpt (const std::vector<float>& s, int delay, size_t length, float gain = 1.0f)
{
    std::vector<float> out (length);
    for (size_t i = 0; i < s.size() && i + (size_t) delay < length; ++i)
        out[i + (size_t) delay] = gain * s[i];
    return out;
}
} // namespace

TEST (NullAlignment, CoarseLagFindsTheWholeSampleDelay)
{
    const auto signal = floatNoise (20000);
    // One kept reference serves every case, remade for each output's length, shorter or longer
    // than the last; outputs past 32768 samples take the next transform size.
    VhLagReference kept;
    struct Case { int delay; float gain; size_t length; };
    for (const auto& c : { Case { 0, 1.0f, 30000 }, Case { 1, 1.0f, 40000 }, Case { 480, 1.0f, 30000 },
                           Case { 4000, -0.5f, 24000 }, Case { 9999, 1.0f, 40000 } })
    {
        SCOPED_TRACE (c.delay);
        const auto output = delayedExcerpt (signal, c.delay, c.length, c.gain);
        EXPECT_EQ (coarseLag (lagReference (signal, output.size()), output, 10000), c.delay);
        lagReference (signal, output.size(), kept);
        EXPECT_EQ (coarseLag (kept, output, 10000), c.delay);
    }

    // A delay past the search reads somewhere inside it, never past it.
    const auto output = delayedExcerpt (signal, 12000, 30000);
    const int lag = coarseLag (lagReference (signal, output.size()), output, 10000);
    EXPECT_GE (lag, 0);
    EXPECT_LT (lag, 10000);
}

TEST (NullAlignment, CoarseLagIsTheFirstLargestMagnitudeOfTheCorrelation)
{
    // The correlation, taken by in-place transforms, holds within twelve digits of the one the
    // shared FFT helpers give from separate arrays; searched by its magnitude, the first largest
    // wins, an upside-down output lines up as well, and a silent one at lag 0.
    const auto signal = floatNoise (6000);
    struct Case { int delay; float gain; size_t length; int maxLag; };
    for (const auto& c : { Case { 37, 1.0f, 9000, 5000 }, Case { 2500, -0.25f, 9000, 5000 }, Case { 0, 0.0f, 7000, 5000 },
                           Case { 700, 1.0f, 7000, 100000 }, Case { 700, 1.0f, 7000, 0 }, Case { 3, 0.5f, 4000, 5000 } })
    {
        SCOPED_TRACE (c.delay);
        const auto output = delayedExcerpt (signal, c.delay, c.length, c.gain);
        const auto reference = lagReference (signal, output.size());
        const auto expected = circularCorrelation (zeroPaddedHalfSpectrum (signal, reference.size),
                                                   zeroPaddedHalfSpectrum (output, reference.size), reference.size);
        VhComplexSpectrum storage;
        const auto correlation = unscaledLagCorrelation (reference, output, storage);
        ASSERT_EQ (correlation.size(), expected.size());
        double peak = 0.0;
        for (const double v : expected)
            peak = std::max (peak, std::abs (v));
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR (correlation[i], expected[i], 1.0e-12 * peak) << "lag " << i;

        const auto searched = std::min (expected.size(), (size_t) c.maxLag);
        int first = 0;
        for (size_t i = 0; i < searched; ++i)
            if (std::abs (expected[i]) > std::abs (expected[(size_t) first]))
                first = (int) i;
        EXPECT_EQ (coarseLag (reference, output, c.maxLag), first);
    }
}

TEST (NullAlignment, FineLagReadsFractionsAndSaturatesAtFourSamples)
{
    const auto a = smoothNoise (8000);
    struct Case { double shift; double expected; double tolerance; };
    const Case cases[] = {
        { 0.0, 0.0, 0.01 }, { 2.0, 2.0, 0.01 }, { -3.0, -3.0, 0.01 },
        { 0.25, 0.25, 0.05 }, { -1.5, -1.5, 0.05 }, { 3.6, 4.0, 0.0 },
        { 6.0, 4.0, 0.0 }, { -6.0, -4.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shift);
        const auto b = fractionalDelay (a, -c.shift); // b[i] = a[i - shift]: b is later by shift
        EXPECT_NEAR (fineLag (a, b), c.expected, c.tolerance);
    }
    EXPECT_EQ (fineLag ({ 1, 2, 3 }, { 1, 2, 3 }), 0.0) << "too short to correlate";
}

namespace
{
// The fine lag as its definition reads: the nine correlation sums each taken on its own, in the
// order of the index, then the lag they give.
double directFineLag (const std::vector<float>& a, const std::vector<float>& b)
{
    const size_t m = std::min (a.size(), b.size());
    std::array<double, 9> c {};
    if (m > 8)
        for (size_t j = 0; j < 9; ++j)
            for (size_t i = 4; i <= m - 5; ++i)
                c[j] += (double) a[i] * (double) b[i + j - 4];
    return fineLagOfSums (c);
}
} // namespace

// However the sums are grouped into registers, each adds the same terms in the same order as the
// definition's own sum: the lag is the definition's to the last bit, for every reading of it.
TEST (NullAlignment, FineLagIsItsDefinitionToTheBit)
{
    const auto a = smoothNoise (20000);
    for (const double shift : { 0.0, 0.3, -0.45, 1.7, -2.2, 3.9, -4.6, 7.0 })
    {
        SCOPED_TRACE (shift);
        const auto b = fractionalDelay (a, -shift);
        EXPECT_EQ (fineLag (a, b), directFineLag (a, b));
    }
    const auto noise = floatNoise (5003);
    const std::vector<float> shorter (noise.begin() + 7, noise.begin() + 4000);
    EXPECT_EQ (fineLag (noise, shorter), directFineLag (noise, shorter)) << "outputs of different lengths";
}

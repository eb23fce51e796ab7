#include <gtest/gtest.h>

#include "signal/VhFft.h"

#include <cmath>
#include <random>

namespace
{
constexpr double pi = 3.14159265358979323846;

VhComplexSpectrum randomComplex (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    VhComplexSpectrum x ((size_t) n);
    for (auto& v : x)
        v = { dist (rng), dist (rng) };
    return x;
}

// The textbook DFT, summed in long double: the independent reference.
VhComplexSpectrum directDft (const VhComplexSpectrum& x)
{
    const size_t n = x.size();
    VhComplexSpectrum out (n);
    for (size_t k = 0; k < n; ++k)
    {
        long double re = 0, im = 0;
        for (size_t t = 0; t < n; ++t)
        {
            const long double angle = -2.0L * (long double) pi * (long double) ((k * t) % n) / (long double) n;
            re += x[t].real() * std::cos (angle) - x[t].imag() * std::sin (angle);
            im += x[t].real() * std::sin (angle) + x[t].imag() * std::cos (angle);
        }
        out[k] = { (double) re, (double) im };
    }
    return out;
}
} // namespace

TEST (Fft, MatchesTheDirectTransformAtEverySizeShape)
{
    // Sizes with odd and even bit counts, below and above the bit-reversal tile.
    for (int n : { 2, 4, 8, 16, 32, 128, 256, 512, 1024 })
    {
        const auto input = randomComplex (n, (unsigned) n);
        auto fast = input;
        fftInPlace (fast);
        const auto reference = directDft (input);
        double worst = 0.0;
        for (int k = 0; k < n; ++k)
            worst = std::max (worst, std::abs (fast[(size_t) k] - reference[(size_t) k]));
        EXPECT_LT (worst, 1e-12 * n) << "N = " << n;
    }
}

TEST (Fft, ShortVectorsAreLeftAlone)
{
    VhComplexSpectrum empty;
    fftInPlace (empty);
    EXPECT_TRUE (empty.empty());

    VhComplexSpectrum one { { 0.25, -3.0 } };
    fftInPlace (one);
    EXPECT_EQ (one[0], std::complex<double> (0.25, -3.0));
}

TEST (Fft, ImpulseAtSampleKHasLinearPhase)
{
    const int n = 1024;
    for (int delay : { 0, 1, 37, 511, 1023 })
    {
        VhComplexSpectrum x ((size_t) n);
        x[(size_t) delay] = 1.0;
        fftInPlace (x);
        for (int k = 0; k < n; ++k)
        {
            const auto expected = std::polar (1.0, -2.0 * pi * (double) ((long) k * delay % n) / n);
            ASSERT_NEAR (std::abs (x[(size_t) k] - expected), 0.0, 1e-12) << "delay " << delay << " bin " << k;
        }
    }
}

TEST (MagnitudeSpectrum, SineAtAnExactBinReadsHalfTheSizeTimesItsAmplitude)
{
    const int n = 4096;
    struct Case { int bin; double amplitude; double phase; };
    for (const Case& c : { Case { 1, 1.0, 0.0 }, Case { 100, 0.5, 1.0 }, Case { 2047, 0.25, -2.0 } })
    {
        std::vector<double> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = c.amplitude * std::sin (2.0 * pi * c.bin * i / n + c.phase);
        const auto m = magnitudeSpectrum (x);
        ASSERT_EQ (m.size(), (size_t) n / 2 + 1);
        EXPECT_NEAR (m[(size_t) c.bin], c.amplitude * n / 2.0, 1e-9);
        const int away = c.bin + 3 <= n / 2 ? c.bin + 3 : c.bin - 3;
        EXPECT_NEAR (m[(size_t) away], 0.0, 1e-9);
    }

    const auto constant = magnitudeSpectrum (std::vector<double> (64, 0.75));
    EXPECT_NEAR (constant[0], 0.75 * 64, 1e-12);
    EXPECT_NEAR (constant[5], 0.0, 1e-12);
}

TEST (MagnitudeSpectrum, TwoSamplesGiveDcAndNyquist)
{
    const auto m = magnitudeSpectrum ({ 1.0, -3.0 });
    ASSERT_EQ (m.size(), 2u);
    EXPECT_DOUBLE_EQ (m[0], 2.0);
    EXPECT_DOUBLE_EQ (m[1], 4.0);
}

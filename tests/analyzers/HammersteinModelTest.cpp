#include <gtest/gtest.h>

#include "analyzers/VhHammersteinModel.h"

#include <cmath>
#include <numbers>

namespace
{
/** The m-th harmonic of (A sin phi)^n over A, as a + j b for a sin(m phi) + b cos(m phi): the
    Fourier series taken numerically over one period. */
std::complex<double> harmonicOfPower (int m, int n, double amplitude)
{
    const int steps = 4096;
    double a = 0.0, b = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        const double phi = 2.0 * std::numbers::pi * i / steps;
        const double power = std::pow (amplitude * std::sin (phi), n) / amplitude;
        a += power * std::sin (m * phi);
        b += power * std::cos (m * phi);
    }
    return { 2.0 * a / steps, 2.0 * b / steps };
}
} // namespace

TEST (HammersteinModel, CoefficientsAreTheHarmonicsOfThePowersOfASine)
{
    // A sin(m phi + theta) reads as A e^(j theta) against the sweep's own phase, so a cos(m phi)
    // term is a quarter turn ahead: j.
    for (const double amplitude : { 1.0, 0.5, 0.1 })
        for (int n = 1; n <= 10; ++n)
            for (int m = 1; m <= 10; ++m)
            {
                const auto expected = harmonicOfPower (m, n, amplitude);
                const auto c = hammersteinCoefficient (m, n, amplitude);
                EXPECT_NEAR (c.real(), expected.real(), 1e-12) << "m " << m << " n " << n << " A " << amplitude;
                EXPECT_NEAR (c.imag(), expected.imag(), 1e-12) << "m " << m << " n " << n << " A " << amplitude;
            }
}

TEST (HammersteinModel, BranchesComeBackFromTheHarmonicsTheyMake)
{
    // Branch filters with a phase of their own, played at A = 0.3: the harmonic spectra they make
    // together solve back to the same filters.
    const double amplitude = 0.3;
    const int orders = 6, bins = 5;
    std::vector<VhComplexSpectrum> branches ((size_t) orders, VhComplexSpectrum ((size_t) bins));
    for (int n = 1; n <= orders; ++n)
        for (int k = 0; k < bins; ++k)
            branches[(size_t) n - 1][(size_t) k] = std::polar (std::pow (0.1, n - 1), 0.7 * n + 0.3 * k);

    std::vector<VhComplexSpectrum> harmonics ((size_t) orders, VhComplexSpectrum ((size_t) bins));
    for (int m = 1; m <= orders; ++m)
        for (int n = m; n <= orders; ++n)
            for (int k = 0; k < bins; ++k)
                harmonics[(size_t) m - 1][(size_t) k] += harmonicOfPower (m, n, amplitude) * branches[(size_t) n - 1][(size_t) k];

    const auto solved = hammersteinBranches (harmonics, amplitude);
    ASSERT_EQ (solved.size(), (size_t) orders);
    for (int n = 1; n <= orders; ++n)
        for (int k = 0; k < bins; ++k)
            EXPECT_LT (std::abs (solved[(size_t) n - 1][(size_t) k] - branches[(size_t) n - 1][(size_t) k]),
                       1e-9 * std::abs (branches[(size_t) n - 1][(size_t) k]))
                << "branch " << n << " bin " << k;
}

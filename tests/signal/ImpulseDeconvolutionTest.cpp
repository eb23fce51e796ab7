#include "signal/VhImpulseDeconvolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

namespace
{
// Uniform white noise from a fixed seed: a stimulus with energy in every bin, so the identity
// response is a single sample rather than a band-limited pulse.
std::vector<double> doubleNoise (int n)
{
    std::mt19937 generator (1234);
    std::uniform_real_distribution<double> uniform (-0.5, 0.5);
    std::vector<double> s ((size_t) n);
    for (auto& v : s)
        v = uniform (generator);
    return s;
}

std::vector<double> paddedDelay (const std::vector<double>& s, int d)
{
    std::vector<double> out (s.size() + (size_t) d, 0.0);
    std::copy (s.begin(), s.end(), out.begin() + d);
    return out;
}

size_t peakIndex (const std::vector<double>& v)
{
    return (size_t) std::distance (v.begin(), std::max_element (v.begin(), v.end(), [] (double a, double b)
                                                                 { return std::abs (a) < std::abs (b); }));
}
} // namespace

TEST (ImpulseDeconvolution, RecoversIdentityDelayAndSilence)
{
    const int size = 16384;
    const auto stimulus = doubleNoise (8192);

    const auto identity = deconvolveImpulse (stimulus, stimulus, size);
    ASSERT_EQ (identity.size(), (size_t) size);
    EXPECT_NEAR (identity[0], 1.0, 1e-3);
    EXPECT_LT (identity[0], 1.0); // the regularisation takes a small share
    for (size_t i = 1; i < identity.size(); ++i)
        ASSERT_LT (std::abs (identity[i]), 1e-3) << i;

    for (const int d : { 1, 37, 5000 })
    {
        const auto response = deconvolveImpulse (stimulus, paddedDelay (stimulus, d), size);
        EXPECT_EQ (peakIndex (response), (size_t) d);
        EXPECT_NEAR (response[(size_t) d], 1.0, 1e-3);
    }

    const auto silent = deconvolveImpulse (stimulus, std::vector<double> (8192, 0.0), size);
    EXPECT_TRUE (std::all_of (silent.begin(), silent.end(), [] (double v) { return v == 0.0; }));
}

TEST (ImpulseDeconvolution, SamplesBeyondTheTransformAreIgnored)
{
    const int size = 8192;
    auto stimulus = doubleNoise (size);
    auto output = stimulus;
    const auto plain = deconvolveImpulse (stimulus, output, size);

    stimulus.resize (3 * size, 0.7);
    output.resize (3 * size, -0.3);
    const auto longer = deconvolveImpulse (stimulus, output, size);
    ASSERT_EQ (longer.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ (longer[i], plain[i]) << i;
}

// The division at a few bins alone is the whole spectrum's, bit for bit: its regularisation comes
// from the stimulus's strongest bin even where that bin is not among those asked for, and a silent
// stimulus divides by zero there as the whole division does.
TEST (ImpulseDeconvolution, DivisionAtChosenBinsIsTheWholeDivisionsThere)
{
    const int n = 4096;
    const auto noise = doubleNoise (n / 2 + 1);
    VhComplexSpectrum loud ((size_t) n / 2 + 1), silent ((size_t) n / 2 + 1), y ((size_t) n / 2 + 1);
    for (size_t k = 0; k < loud.size(); ++k)
    {
        loud[k] = { noise[k], 0.5 * noise[(k * 7) % noise.size()] };
        y[k] = { noise[(k * 3) % noise.size()], -noise[(k * 5) % noise.size()] };
    }
    loud[1000] = { 1e4, -3e3 }; // the strongest bin by far, not among those read
    loud[17] = { 1e-9, 0.0 };   // a bin the regularisation alone keeps finite
    const std::vector<size_t> bins { 0, 17, 18, 999, 1001, (size_t) n / 2 };

    const auto bitsOf = [] (std::complex<double> v)
    { return std::pair (std::bit_cast<std::uint64_t> (v.real()), std::bit_cast<std::uint64_t> (v.imag())); };
    for (const auto* x : { &loud, &silent })
    {
        auto whole = y;
        deconvolveInPlace (*x, whole);
        const auto chosen = deconvolveAt (*x, y, bins);
        ASSERT_EQ (chosen.size(), bins.size());
        for (size_t i = 0; i < bins.size(); ++i)
            EXPECT_EQ (bitsOf (chosen[i]), bitsOf (whole[bins[i]])) << "bin " << bins[i] << (x == &silent ? " (silent)" : "");
    }
}

// The division over a range of bins, written over the spectra it reads, is each bin's complex
// arithmetic to the bit, for ordinary bins and for those where that arithmetic takes other ways:
// signed zeros, products that overflow or are not numbers, and bins without power (eps 0 and a
// silent stimulus bin), which are listed in order.
TEST (ImpulseDeconvolution, DivisionOverBinsIsEachBinsArithmetic)
{
    const auto noise = doubleNoise (4 * 1037);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const std::complex<double> specials[] = { { 0.0, 0.0 }, { -0.0, 0.0 }, { 0.0, -0.0 }, { -0.0, -0.0 }, { 1e300, -1e300 },
                                              { 1e-310, 3e-320 }, { inf, 1.0 }, { 1.0, -inf }, { nan, 0.5 }, { inf, nan } };
    constexpr size_t size = 1037;
    VhComplexSpectrum x (size), y (size);
    for (size_t k = 0; k < size; ++k)
    {
        x[k] = { noise[k], noise[k + size] * std::pow (10.0, (double) (k % 13) - 6.0) };
        y[k] = { noise[k + 2 * size], -noise[k + 3 * size] };
    }
    for (size_t i = 0; i < std::size (specials); ++i)
    {
        x[40 + 9 * i] = specials[i];
        y[41 + 9 * i] = specials[i];
        x[130 + 5 * i] = specials[i];
        y[130 + 5 * i] = specials[(i + 3) % std::size (specials)];
    }

    // Bit for bit, but that any two values that are not numbers count as the same.
    const auto bitsOf = [] (std::complex<double> v)
    {
        const auto bits = [] (double part) { return std::isnan (part) ? ~std::uint64_t {} : std::bit_cast<std::uint64_t> (part); };
        return std::pair (bits (v.real()), bits (v.imag()));
    };
    constexpr size_t first = 3;
    for (const double eps : { 0.0, 1e-9 })
    {
        auto quotients = x, products = y; // written over the spectra read
        std::vector<size_t> unpowered;
        deconvolveBins (quotients.data(), products.data(), eps, quotients.data(), products.data(), first, size, &unpowered);
        std::vector<size_t> expectedUnpowered;
        for (size_t k = 0; k < size; ++k)
        {
            const bool inRange = k >= first;
            const auto product = y[k] * std::conj (x[k]);
            const double power = std::norm (x[k]) + eps;
            EXPECT_EQ (bitsOf (products[k]), bitsOf (inRange ? product : y[k])) << "product, bin " << k << ", eps " << eps;
            EXPECT_EQ (bitsOf (quotients[k]), bitsOf (inRange ? product / power : x[k])) << "quotient, bin " << k << ", eps " << eps;
            if (inRange && ! (power > 0.0))
                expectedUnpowered.push_back (k);
        }
        EXPECT_EQ (unpowered, expectedUnpowered) << "eps " << eps;
        if (eps == 0.0)
        {
            EXPECT_FALSE (unpowered.empty());
        }
    }
}

#include "signal/VhBinTurns.h"

#include "signal/VhExactDivisor.h"
#include "signal/VhPhaseWrap.h"
#include "signal/VhTwoPi.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// Every bin is turned as the plain product by its phasor turns it, to the bit, with or without a
// delay, over bins of every kind: signed zeros in either part (whose signs a product by (1, +0) may
// change), subnormal, huge, infinite and NaN parts (which take the one-by-one way for the whole
// range), in ranges of odd lengths and offsets.
TEST (BinTurns, TurnsAreThePlainProductsToTheBit)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> parts { 0.0, -0.0, 1.0, -2.5, 4.9e-324, -3e-310, 1.7976931348623157e308, -1e300 };
    std::vector<std::complex<double>> finite;
    for (const double a : parts)
        for (const double b : parts)
            finite.emplace_back (a, b);
    std::mt19937_64 random (11);
    std::normal_distribution<double> value;
    for (int i = 0; i < 999; ++i)
        finite.emplace_back (value (random), value (random));

    struct Case
    {
        const char* name;
        std::complex<double> extra; // put in the middle of the range
        bool withExtra;
    };
    const Case cases[] = { { "finite", {}, false },
                           { "an infinite part", { inf, 0.0 }, true },
                           { "a NaN part", { 1.0, nan }, true },
                           { "both parts NaN", { nan, nan }, true } };
    for (const auto& c : cases)
        for (const int delay : { 0, 1, 37 })
            for (const int first : { 0, 1, 3 })
            {
                auto bins = finite;
                if (c.withExtra)
                    bins[bins.size() / 2] = c.extra;
                const int end = (int) bins.size() - first;
                const int n = 4096;
                auto expected = bins;
                const VhExactDivisor perPeriod (n);
                for (int k = first; k < end; ++k)
                    expected[(size_t) k] *= unitPhasor (perPeriod.of (vhTwoPi * k * delay));
                turnBinsByDelay (bins.data(), first, end, n, delay);
                ASSERT_EQ (std::memcmp (bins.data(), expected.data(), bins.size() * sizeof (bins[0])), 0)
                    << c.name << ", delay " << delay << ", from bin " << first;
            }
}

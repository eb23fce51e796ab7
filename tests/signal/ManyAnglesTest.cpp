#include <gtest/gtest.h>

#include "signal/VhManyValues.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <vector>

TEST (ManyAngles, EveryAngleWithinTwelveDigitsOfTheLibrarysOwn)
{
    // Bins on and beside the axes with zeros of either sign, real and imaginary values far apart
    // in size, tiny and huge values, values that are not finite, and random bins of every size, in
    // a count that is no multiple of the four taken at a time.
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::complex<double>> bins { { 0.0, 0.0 }, { -0.0, 0.0 }, { 0.0, -0.0 }, { -0.0, -0.0 }, { 1.0, 0.0 },
                                             { -1.0, 0.0 }, { -1.0, -0.0 }, { 0.0, 1.0 }, { 0.0, -1.0 }, { 1.0, 1e-300 },
                                             { -1e-300, 1.0 }, { 1e300, 1e-300 }, { -1e-300, -1e300 }, { 1.0, 1e-9 },
                                             { inf, 1.0 }, { 1.0, inf }, { -inf, -inf }, { nan, 1.0 }, { 1.0, nan } };
    std::mt19937_64 random (11);
    std::normal_distribution<double> normal;
    std::uniform_int_distribution<int> exponent (-40, 40);
    for (int i = 0; i < 20001; ++i)
        bins.emplace_back (std::ldexp (normal (random), exponent (random)), std::ldexp (normal (random), exponent (random)));

    std::vector<double> angles { 3.0 }; // storage that held something else
    angles.resize (bins.size());
    anglesOf (bins, angles);
    for (size_t i = 0; i < bins.size(); ++i)
    {
        const double expected = std::arg (bins[i]);
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (angles[i])) << bins[i];
        else
        {
            EXPECT_LE (std::abs (angles[i] - expected), 1e-12 * std::abs (expected)) << bins[i];
            EXPECT_EQ (std::signbit (angles[i]), std::signbit (expected)) << bins[i];
        }
    }
}

// Where the processor takes eight angles at a time, they are the angles it takes four at a time, to
// the bit: a long run of bins against the same bins four by four (and the last alone).
TEST (ManyAngles, LongRunsGiveTheAnglesOfShortOnes)
{
    std::mt19937_64 random (5);
    std::normal_distribution<double> normal;
    std::uniform_int_distribution<int> exponent (-300, 300);
    std::vector<std::complex<double>> bins;
    for (int i = 0; i < 40005; ++i)
        bins.emplace_back (std::ldexp (normal (random), exponent (random) / (i % 3 == 0 ? 1 : 100)),
                           std::ldexp (normal (random), exponent (random) / (i % 3 == 0 ? 1 : 100)));
    std::vector<double> together (bins.size()), apart (bins.size());
    anglesOf (bins, together);
    for (size_t from = 0; from < bins.size(); from += 4)
    {
        const size_t count = std::min<size_t> (4, bins.size() - from);
        anglesOf (std::span (bins).subspan (from, count), std::span (apart).subspan (from, count));
    }
    for (size_t i = 0; i < bins.size(); ++i)
        EXPECT_TRUE (together[i] == apart[i] || (std::isnan (together[i]) && std::isnan (apart[i]))) << bins[i];
}

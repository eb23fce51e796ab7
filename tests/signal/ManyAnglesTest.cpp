#include <gtest/gtest.h>

#include "signal/VhManyValues.h"

#include <cmath>
#include <limits>
#include <random>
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

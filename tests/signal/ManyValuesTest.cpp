#include <gtest/gtest.h>

#include "signal/VhManyValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace
{
/** Angles where a sine is hard to get right or that a caller meets: zeros of either sign, tiny
    angles, the closest doubles around multiples of a quarter turn up to the phase a long sweep
    reaches, random angles of every size up to where the reduction by whole turns gets long, and
    values that are not finite. The count is no multiple of the four taken at a time. */
std::vector<double> awkwardAngles()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> angles { 0.0, -0.0, 1e-300, -1e-300, 1e-20, 0x1p-30, 1e10, -3e15, inf, -inf,
                                 std::numeric_limits<double>::quiet_NaN() };
    for (long quarter = 1; quarter < 400000; quarter = quarter * 3 / 2 + 1)
    {
        const double centre = (double) quarter * std::numbers::pi / 2.0;
        for (double at : { std::nextafter (centre, 0.0), centre, std::nextafter (centre, 1e300) })
        {
            angles.push_back (at);
            angles.push_back (-at);
        }
    }
    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    for (double scale : { 1e-8, 1e-3, 1.0, 4.0, 50.0, 1e4, 3e5, 1e7 })
        for (int i = 0; i < 2001; ++i)
            angles.push_back (scale * unit (random));
    return angles;
}

/** Values where a logarithm is hard to get right or that a caller meets: 1 and its neighbours,
    where the logarithm is small; powers of two and random values over the whole normal range;
    zeros, negative values and values that are not finite. */
std::vector<double> awkwardPositives()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values { 1.0, std::nextafter (1.0, 0.0), std::nextafter (1.0, 2.0), 1.0 + 1e-9, 1.0 - 1e-9, 0.0, -0.0,
                                 -1.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::min(), std::numeric_limits<double>::max() };
    for (int exponent = -1020; exponent <= 1020; exponent += 7)
        values.push_back (std::ldexp (1.0, exponent));
    std::mt19937_64 random (9);
    std::uniform_real_distribution<double> mantissa (1.0, 2.0);
    std::uniform_int_distribution<int> exponent (-1000, 1000);
    for (int i = 0; i < 20001; ++i)
        values.push_back (std::ldexp (mantissa (random), i % 2 == 0 ? exponent (random) : 0));
    return values;
}

/** Exponents where an exponential is hard to get right or that a caller meets: zeros of either
    sign and tiny values, where it is near 1; the ends of the normal range and beyond, where it
    overflows or vanishes; random exponents of every size up to those ends, and values that are
    not finite. */
std::vector<double> awkwardExponents()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values { 0.0, -0.0, 1e-300, -1e-300, 1e-20, -1e-20, 709.7, 710.0, -700.0, -746.0, 1e300, -1e300,
                                 inf, -inf, std::numeric_limits<double>::quiet_NaN() };
    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    for (double scale : { 1e-8, 1e-3, 1.0, 8.0, 50.0, 700.0 })
        for (int i = 0; i < 2001; ++i)
            values.push_back (scale * unit (random));
    return values;
}

struct Function
{
    const char* name;
    void (*many) (std::span<const double>, std::span<double>);
    double (*one) (double);
    std::vector<double> inputs;
};
} // namespace

TEST (ManyValues, EveryValueWithinTwelveDigitsOfTheLibrarysOwn)
{
    const Function functions[] = { { "sin", sinesOf, [] (double a) { return std::sin (a); }, awkwardAngles() },
                                   { "cos", cosinesOf, [] (double a) { return std::cos (a); }, awkwardAngles() },
                                   { "log", logarithmsOf, [] (double v) { return std::log (v); }, awkwardPositives() },
                                   { "exp", exponentialsOf, [] (double v) { return std::exp (v); }, awkwardExponents() } };
    for (const auto& f : functions)
    {
        const auto& inputs = f.inputs;
        std::vector<double> values { 5.0 }; // storage that held something else
        values.resize (inputs.size());
        f.many (inputs, values);
        // In place, as a caller that turns its inputs into their values does.
        auto inPlace = inputs;
        f.many (inPlace, inPlace);
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const double expected = f.one (inputs[i]);
            if (std::isnan (expected))
            {
                EXPECT_TRUE (std::isnan (values[i])) << f.name << " " << inputs[i];
                EXPECT_TRUE (std::isnan (inPlace[i])) << f.name << " " << inputs[i];
                continue;
            }
            if (std::isinf (expected))
                EXPECT_EQ (values[i], expected) << f.name << " " << inputs[i];
            else
                EXPECT_LE (std::abs (values[i] - expected), 1e-12 * std::abs (expected)) << f.name << " " << inputs[i];
            EXPECT_EQ (inPlace[i], values[i]) << f.name << " " << inputs[i];
        }
    }
}

TEST (ManyValues, SquareRootsAreTheLibrarysToTheBit)
{
    // Every kind of double: zeros of either sign, subnormals, the awkward positives (with a
    // negative value and values that are not finite), the largest double. The count is no
    // multiple of the four taken at a time, and the roots are taken apart and in place.
    auto inputs = awkwardPositives();
    for (double v : { 5e-324, -5e-324, 1e-310, 2.2250738585072009e-308, 3.0, 1.7976931348623157e308 })
        inputs.push_back (v);
    std::vector<double> roots (inputs.size(), 5.0);
    squareRootsOf (inputs, roots);
    auto inPlace = inputs;
    squareRootsOf (inPlace, inPlace);
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const double expected = std::sqrt (inputs[i]);
        if (std::isnan (expected))
        {
            EXPECT_TRUE (std::isnan (roots[i]) && std::isnan (inPlace[i])) << inputs[i];
            continue;
        }
        EXPECT_EQ (std::bit_cast<std::uint64_t> (roots[i]), std::bit_cast<std::uint64_t> (expected)) << inputs[i];
        EXPECT_EQ (std::bit_cast<std::uint64_t> (inPlace[i]), std::bit_cast<std::uint64_t> (expected)) << inputs[i];
    }
}

TEST (ManyValues, LargestMagnitudeAsAPassInTurnFindsIt)
{
    // The largest magnitude in each of the four running places, in the short tail, and nowhere
    // (the least given wins); values that are not numbers, before and after the largest, are
    // passed over; negative zero and infinities are magnitudes like any other.
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        std::vector<double> values;
        double atLeast, largest;
    };
    const Case cases[] {
        { {}, 0.5, 0.5 },
        { { -0.0 }, 0.0, 0.0 },
        { { 1.0, -7.0, 3.0, 2.0, 0.5 }, 0.0, 7.0 },
        { { 1.0, 2.0, 3.0, -9.0, 0.5, 4.0, 4.0, 4.0 }, 0.0, 9.0 },
        { { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, -10.0 }, 0.0, 10.0 },
        { { 1.0, -2.0, 3.0 }, 5.0, 5.0 },
        { { nan, 1.0, nan, -3.0, nan, 2.0, nan }, 0.0, 3.0 },
        { { nan, nan, nan, nan, nan }, 0.25, 0.25 },
        { { 1.0, -inf, nan, 2.0, 1e308 }, 0.0, inf },
        { { 1e-310, -4e-320, 0.0, -0.0 }, 0.0, 1e-310 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (largestMagnitudeOf (c.values, c.atLeast), c.largest) << c.values.size() << " values";
        // A long run with the case's values in it: the same largest wherever they sit.
        for (const std::size_t at : { (std::size_t) 0, (std::size_t) 1, (std::size_t) 1003 })
        {
            std::vector<double> run (1010, 0.001);
            std::copy (c.values.begin(), c.values.end(), run.begin() + (std::ptrdiff_t) std::min (at, run.size() - c.values.size()));
            EXPECT_EQ (largestMagnitudeOf (run, c.atLeast), std::max (c.largest, 0.001)) << at;
        }
    }
}

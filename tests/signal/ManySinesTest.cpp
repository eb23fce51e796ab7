#include <gtest/gtest.h>

#include "signal/VhManySines.h"

#include <cmath>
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

struct Function
{
    const char* name;
    void (*many) (std::span<const double>, std::span<double>);
    double (*one) (double);
};
} // namespace

TEST (ManySines, EveryValueWithinTwelveDigitsOfTheLibrarysOwn)
{
    const Function functions[] = { { "sin", sinesOf, [] (double a) { return std::sin (a); } },
                                   { "cos", cosinesOf, [] (double a) { return std::cos (a); } } };
    const auto angles = awkwardAngles();
    for (const auto& f : functions)
    {
        std::vector<double> values { 5.0 }; // storage that held something else
        values.resize (angles.size());
        f.many (angles, values);
        // In place, as a caller that turns its angles into their sines does.
        auto inPlace = angles;
        f.many (inPlace, inPlace);
        for (size_t i = 0; i < angles.size(); ++i)
        {
            const double expected = f.one (angles[i]);
            if (std::isnan (expected))
            {
                EXPECT_TRUE (std::isnan (values[i])) << f.name << " " << angles[i];
                EXPECT_TRUE (std::isnan (inPlace[i])) << f.name << " " << angles[i];
                continue;
            }
            EXPECT_LE (std::abs (values[i] - expected), 1e-12 * std::abs (expected)) << f.name << " " << angles[i];
            EXPECT_EQ (inPlace[i], values[i]) << f.name << " " << angles[i];
        }
    }
}

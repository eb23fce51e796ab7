#include "signal/VhExactDivisor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// The quotient is the division's to the bit for powers of two and other numbers alike, over
// values of every scale: quotients that are subnormal (where a multiplication also rounds),
// signed zeros, infinities and NaN.
TEST (ExactDivisor, QuotientsAreTheDivisionsToTheBit)
{
    std::vector<double> values { 0.0, -0.0, 1.0, -3.0, 1e-310, -4.9e-324, 3e-308, 1.7976931348623157e308,
                                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> mantissa (-2.0, 2.0);
    std::uniform_int_distribution<int> exponent (-1074, 1023);
    for (int i = 0; i < 20000; ++i)
        values.push_back (std::ldexp (mantissa (random), exponent (random)));

    for (const int n : { 1, 2, 3, 7, 1024, 32768, 48000, 1 << 20, 1 << 30 })
    {
        const VhExactDivisor divisor (n);
        for (const double x : values)
            ASSERT_EQ (std::bit_cast<std::uint64_t> (divisor.of (x)), std::bit_cast<std::uint64_t> (x / n)) << x << " / " << n;
        EXPECT_TRUE (std::isnan (divisor.of (std::numeric_limits<double>::quiet_NaN())));
    }
}

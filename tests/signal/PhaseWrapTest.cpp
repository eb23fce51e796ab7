#include "signal/VhPhaseWrap.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace
{
constexpr double turn = 2.0 * std::numbers::pi;

// The library's remainder is the reference: the same bits, the sign of a zero and NaN included.
void expectSameAsRemainder (double radians)
{
    const double expected = std::remainder (radians, turn);
    const double got = wrapToPi (radians);
    if (std::isnan (expected))
        EXPECT_TRUE (std::isnan (got)) << radians;
    else
        EXPECT_EQ (std::bit_cast<std::uint64_t> (got), std::bit_cast<std::uint64_t> (expected))
            << std::hexfloat << radians << " gives " << got << " instead of " << expected;
}

// The neighbours, a few steps either way, of v.
std::vector<double> around (double v, int steps)
{
    std::vector<double> values { v };
    double up = v, down = v;
    for (int i = 0; i < steps; ++i)
    {
        up = std::nextafter (up, std::numeric_limits<double>::infinity());
        down = std::nextafter (down, -std::numeric_limits<double>::infinity());
        values.push_back (up);
        values.push_back (down);
    }
    return values;
}
} // namespace

TEST (PhaseWrap, EdgesMatchTheLibraryRemainder)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double v : { 0.0, -0.0, std::numbers::pi, -std::numbers::pi, turn, -turn, 3.0 * std::numbers::pi,
                            -3.0 * std::numbers::pi, 5e-324, -5e-324, 1e-300, 0x1p40, -0x1p40, 0x1p41, 1e300, inf,
                            -inf, std::numeric_limits<double>::quiet_NaN() })
        expectSameAsRemainder (v);

    // Next to a half turn past a whole number of turns the rounded quotient can be one off, and at
    // exactly a whole number of turns the result is a signed zero.
    for (int turns = -3000; turns <= 3000; ++turns)
    {
        for (const double v : around ((turns + 0.5) * turn, 4))
            expectSameAsRemainder (v);
        for (const double v : around (turns * turn, 2))
            expectSameAsRemainder (v);
    }
}

TEST (PhaseWrap, PhasesAcrossTheirWholeRangeMatchTheLibraryRemainder)
{
    // Phases as unwrapping sees them: an angle plus up to the phase of a long delay at a high bin.
    std::mt19937_64 generator (2024);
    for (const double range : { 4.0, 40.0, 4e3, 4e6, 4e9, 1e12 })
    {
        std::uniform_real_distribution<double> uniform (-range, range);
        for (int i = 0; i < 200000; ++i)
            expectSameAsRemainder (uniform (generator));
    }
}

TEST (PhaseWrap, ManyAtOnceMatchTheLibraryRemainder)
{
    // The edges and phases of the tests above wrapped in one call, in an order that puts each
    // awkward value in every place of a group of eight and leaves a few over.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values { 0.0, -0.0, std::numbers::pi, -std::numbers::pi, turn, -turn, 5e-324, -5e-324, 1e-300,
                                 0x1p40, -0x1p40, 0x1p41, 1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN() };
    for (int turns = -300; turns <= 300; ++turns)
    {
        for (const double v : around ((turns + 0.5) * turn, 4))
            values.push_back (v);
        for (const double v : around (turns * turn, 2))
            values.push_back (v);
        values.push_back ((turns + 0.25) * turn);
    }
    std::mt19937_64 generator (2025);
    for (const double range : { 4.0, 4e3, 4e9, 1e12, 1e13 })
    {
        std::uniform_real_distribution<double> uniform (-range, range);
        for (int i = 0; i < 20001; ++i)
            values.push_back (uniform (generator));
    }
    auto wrapped = values;
    wrapEachToPi (wrapped);
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double expected = std::remainder (values[i], turn);
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (wrapped[i])) << values[i];
        else
            ASSERT_EQ (std::bit_cast<std::uint64_t> (wrapped[i]), std::bit_cast<std::uint64_t> (expected))
                << std::hexfloat << values[i] << " gives " << wrapped[i] << " instead of " << expected;
    }
}

TEST (PhaseWrap, UnitPhasorIsTheLibraryPolarBitForBit)
{
    // Zero angles of either sign take the shortcut; the others, tiny and huge ones included, must
    // come out as the library makes them.
    const auto bits = [] (double v) { return std::bit_cast<std::uint64_t> (v); };
    for (const double v : { 0.0, -0.0, 5e-324, -5e-324, 1e-300, 1e-9, std::numbers::pi, -std::numbers::pi, 0.5 * turn,
                            1234.5678, -1e6, 0x1p40 })
    {
        const auto expected = std::polar (1.0, v);
        const auto got = unitPhasor (v);
        EXPECT_EQ (bits (got.real()), bits (expected.real())) << std::hexfloat << v;
        EXPECT_EQ (bits (got.imag()), bits (expected.imag())) << std::hexfloat << v;
    }
}

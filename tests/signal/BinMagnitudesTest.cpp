#include <gtest/gtest.h>

#include "signal/VhBinMagnitudes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
using Bin = std::complex<double>;

/** Bins that cover every way a magnitude can go: parts of all sizes and signs, equal parts, one
    part 0 or negligible beside the other, parts whose squares overflow or underflow, and parts
    that are not finite. (No subnormal parts: a test before may have left the processor
    flushing them to 0.) */
std::vector<Bin> awkwardBins()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return { { 3.0, 4.0 },      { -3.0, 4.0 },     { 0.0, 0.0 },        { 0.0, -2.5 },     { 7.0, 0.0 },
             { 1.0, 1.0 },      { -1e-3, 1e-3 },   { 1.0, 0x1p-60 },    { 0x1p-60, -1.0 }, { 1e300, 1e300 },
             { 1e-300, 3e-300 }, { 3e-305, 1e-300 }, { 0x1p512, 1.0 },   { 1e-200, 1e-170 }, { inf, 1.0 },
             { 1.0, -inf },     { nan, 1.0 },      { inf, nan },        { 2.0, nan },      { 0.3, 0.4 } };
}

std::vector<Bin> randomBins (std::size_t count, unsigned seed)
{
    std::mt19937_64 random (seed);
    std::normal_distribution<double> normal;
    std::uniform_int_distribution<int> exponent (-60, 20);
    std::vector<Bin> bins (count);
    for (auto& bin : bins)
        bin = { std::ldexp (normal (random), exponent (random)), std::ldexp (normal (random), exponent (random)) };
    return bins;
}
} // namespace

TEST (BinMagnitudes, EveryBinWithinAnUlpOfItsExactMagnitude)
{
    // Counts that are no multiple of the eight bins worked at a time, and the awkward bins put at
    // the start, in the middle and at the end of a long run of ordinary ones.
    std::vector<std::vector<Bin>> cases { awkwardBins(), randomBins (1, 1), randomBins (13, 2), randomBins (32769, 3) };
    for (const std::size_t at : { (std::size_t) 0, (std::size_t) 1000, (std::size_t) 4093 })
    {
        auto bins = randomBins (4096, (unsigned) at + 4);
        const auto awkward = awkwardBins();
        std::copy (awkward.begin(), awkward.end(), bins.begin() + (std::ptrdiff_t) std::min (at, bins.size() - awkward.size()));
        cases.push_back (std::move (bins));
    }

    std::vector<double> magnitudes { 1.0, 2.0 }; // storage in use before: resized and overwritten
    for (const auto& bins : cases)
    {
        binMagnitudes (bins, magnitudes);
        ASSERT_EQ (magnitudes.size(), bins.size());
        for (std::size_t i = 0; i < bins.size(); ++i)
        {
            const double re = bins[i].real(), im = bins[i].imag();
            const double direct = std::hypot (re, im);
            if (std::isinf (re) || std::isinf (im))
                EXPECT_EQ (magnitudes[i], std::numeric_limits<double>::infinity()) << re << " " << im;
            else if (std::isnan (re) || std::isnan (im))
                EXPECT_TRUE (std::isnan (magnitudes[i])) << re << " " << im;
            else
            {
                // The exact magnitude to well beyond double precision: long double holds the
                // squares of these parts (its exponent reaches far beyond double's) with 11 bits
                // more than double.
                const auto exact = std::sqrt ((long double) re * re + (long double) im * im);
                // One unit in the last place of a double near the magnitude, worked out in long
                // double: a test before may have left the processor flushing double subnormals.
                // A magnitude of 0 has to be exact.
                const long double ulp = direct == 0.0 ? 0.0L : std::ldexp (1.0L, std::ilogb (direct) - 52);
                EXPECT_LE (std::abs ((long double) magnitudes[i] - exact), ulp) << re << " " << im;
                EXPECT_LE (std::abs (magnitudes[i] - direct), 1e-12 * direct) << re << " " << im;
            }
        }
    }
}

TEST (BinMagnitudes, LoudGroupsTakeTheirMagnitudesAndQuietGroupsZero)
{
    // Quiet and loud bins mixed at random, in runs, and the awkward bins (which are loud: their
    // squares are large or not numbers, or lie beside loud ones) at the start, the middle and the
    // end; counts that are no multiple of four leave a short last group.
    std::mt19937_64 random (9);
    for (const std::size_t count : { (std::size_t) 3, (std::size_t) 4, (std::size_t) 1023, (std::size_t) 4099 })
        for (const double quietSquare : { 1e-24, 1.0, 1e280 })
        {
            auto bins = randomBins (count, (unsigned) count);
            for (std::size_t i = 0; i < count; ++i)
                if ((i / 16) % 3 == 0 || random() % 5 == 0)
                    bins[i] *= 1e-30; // quiet at every level tried but the lowest
            const auto awkward = awkwardBins();
            if (count > 2 * awkward.size())
                for (const std::size_t at : { (std::size_t) 0, count / 2, count - awkward.size() })
                    std::copy (awkward.begin(), awkward.end(), bins.begin() + (std::ptrdiff_t) at);

            std::vector<double> every, loud (count, -1.0);
            binMagnitudes (bins, every);
            loudGroupMagnitudes (bins, loud, quietSquare);
            std::size_t loudGroups = 0, quietGroups = 0;
            for (std::size_t from = 0; from < count; from += 4)
            {
                const auto end = std::min (from + 4, count);
                bool groupLoud = false;
                for (std::size_t i = from; i < end; ++i)
                    groupLoud = groupLoud || ! (bins[i].real() * bins[i].real() + bins[i].imag() * bins[i].imag() < quietSquare);
                (groupLoud ? loudGroups : quietGroups) += 1;
                for (std::size_t i = from; i < end; ++i)
                {
                    const double expected = groupLoud ? every[i] : 0.0;
                    // Bit for bit, NaN included: the same magnitude as binMagnitudes takes.
                    EXPECT_EQ (std::memcmp (&loud[i], &expected, sizeof (double)), 0)
                        << "bin " << i << " of " << count << " at " << quietSquare << ": " << loud[i] << " for " << expected;
                }
            }
            if (count > 4 && quietSquare == 1.0)
            {
                EXPECT_TRUE (loudGroups > 0 && quietGroups > 0) << count; // both kinds of group were tried
            }
        }
}

#include "signal/VhHalfSpectrum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

namespace
{
// What largestMagnitude stands for: every bin's std::abs, the largest kept.
double everyBinsLargest (const VhComplexSpectrum& bins)
{
    double peak = 0.0;
    for (const auto& bin : bins)
        peak = std::max (peak, std::abs (bin));
    return peak;
}

void expectSameAsEveryBin (const VhComplexSpectrum& bins, const char* what)
{
    EXPECT_EQ (std::bit_cast<std::uint64_t> (largestMagnitude (bins)), std::bit_cast<std::uint64_t> (everyBinsLargest (bins)))
        << what << ": " << largestMagnitude (bins) << " instead of " << everyBinsLargest (bins);
}

VhComplexSpectrum scaledSpectrum (VhComplexSpectrum bins, double factor)
{
    for (auto& bin : bins)
        bin *= factor;
    return bins;
}
} // namespace

TEST (LargestMagnitude, EqualsTheLargestOfEveryBinsMagnitude)
{
    std::mt19937_64 generator (77);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> angle (-3.2, 3.2);

    // Unit phasors: every magnitude within an ulp or two of 1, where the squares alone would
    // misjudge which is largest.
    VhComplexSpectrum phasors (200000);
    for (auto& bin : phasors)
        bin = std::polar (1.0, angle (generator));
    expectSameAsEveryBin (phasors, "unit phasors");

    VhComplexSpectrum noise (65537);
    for (auto& bin : noise)
        bin = { normal (generator), normal (generator) };
    expectSameAsEveryBin (noise, "noise");

    // Magnitudes whose squares overflow or only their sum does, or that sink below where their
    // rounding stays relative.
    for (const double factor : { 1e150, 1e153, 1e160, 1e-140, 1e-160, 1e-320 })
        expectSameAsEveryBin (scaledSpectrum (noise, factor), "scaled noise");

    // The same magnitude split differently between the parts.
    expectSameAsEveryBin ({ { 3.0, 4.0 }, { 5.0, 0.0 }, { 0.0, -5.0 }, { -4.0, 3.0 } }, "equal magnitudes");

    // Two bins whose rounded squares rank them the other way round from their magnitudes: the
    // first has magnitude 1 and the second one unit in the last place less, but the second's
    // square rounds up to 1 and the first's down.
    const VhComplexSpectrum misranked { { 0x1.d05ba83e36c5cp-4, 0x1.fcb2fa499fe8ep-1 },
                                        { 0x1.55688ad239707p-1, 0x1.7d8e1dc2ccb54p-1 } };
    ASSERT_LT (std::norm (misranked[0]), std::norm (misranked[1]));
    EXPECT_EQ (largestMagnitude (misranked), 1.0);
    expectSameAsEveryBin (misranked, "misranked squares");

    // The same two far apart, the one with the smaller square first, among quieter bins (odd
    // counts, so that some bins lie beyond the last group of four): the later square must not
    // drop the earlier bin from those that may be largest.
    for (const std::size_t gap : { 1u, 5u, 1000u, 40001u })
    {
        VhComplexSpectrum apart = scaledSpectrum (noise, 0.01);
        apart.resize (gap + 7);
        apart[3] = misranked[0];
        apart[gap + 5] = misranked[1];
        expectSameAsEveryBin (apart, "misranked squares far apart");
    }

    // Magnitudes as a sweep's spectrum falls, largest first; rising bin after bin, each a new
    // largest; many bins of one magnitude, then a larger one late.
    VhComplexSpectrum falling (262145), rising (100003), tiesThenLarger (70001);
    for (std::size_t k = 0; k < falling.size(); ++k)
        falling[k] = std::polar (1.0 / std::sqrt (1.0 + (double) k), angle (generator));
    for (std::size_t k = 0; k < rising.size(); ++k)
        rising[k] = std::polar (1.0 + 1e-3 * (double) k, angle (generator));
    for (std::size_t k = 0; k < tiesThenLarger.size(); ++k)
        tiesThenLarger[k] = k % 1000 == 0 ? std::complex<double> (0.6, 0.8) : std::complex<double> (0.1, 0.0);
    tiesThenLarger[69998] = std::polar (1.5, 0.3);
    expectSameAsEveryBin (falling, "falling magnitudes");
    expectSameAsEveryBin (rising, "rising magnitudes");
    expectSameAsEveryBin (tiesThenLarger, "ties, then a larger bin");
}

TEST (LargestMagnitude, EmptySilentAndNonFiniteBins)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (largestMagnitude ({}), 0.0);
    EXPECT_EQ (largestMagnitude (VhComplexSpectrum (9)), 0.0);
    // A bin that is not a number is passed over; hypot of an infinite part is infinite whatever the other.
    expectSameAsEveryBin ({ { 1.0, 2.0 }, { nan, 0.0 }, { 0.5, 0.5 } }, "NaN bin");
    expectSameAsEveryBin ({ { 1.0, 2.0 }, { inf, nan }, { 0.5, 0.5 } }, "infinite and NaN bin");
    expectSameAsEveryBin ({ { 1.0, 2.0 }, { 0.5, 0.5 }, { 3.0, 1.0 }, { 0.5, 0.5 }, { 0.5, 0.5 }, { 0.0, nan }, { 0.5, 0.5 }, { 2.0, 2.0 }, { 1.0, 1.0 } },
                          "NaN bin among many");
    EXPECT_EQ (largestMagnitude (VhComplexSpectrum { { 1.0, 2.0 }, { inf, nan } }), inf);
}

TEST (LargestOf, IsTheLargestThatMaxTakenInTurnKeeps)
{
    // Values of every count around the four running maxima, the largest in each place of a group
    // and in the tail, values that are not numbers (never taken), all values below the least, and
    // none.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 generator (5);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    for (size_t count = 0; count <= 13; ++count)
        for (size_t at = 0; at <= count; ++at)
            for (double least : { -2.0, 0.5, 3.0 })
            {
                std::vector<double> values (count);
                for (auto& v : values)
                    v = unit (generator);
                if (at < count)
                    values[at] = 2.0;
                if (count > 2)
                    values[(at + 1) % count] = nan;
                double inTurn = least;
                for (double v : values)
                    inTurn = std::max (inTurn, v);
                EXPECT_EQ (largestOf (values, least), inTurn) << count << " values, largest at " << at << ", least " << least;
            }
}

#include <gtest/gtest.h>

#include "signal/VhNthSmallest.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <random>

TEST (NthSmallest, ReadsTheValueAtEachRankOfTheSortedValues)
{
    std::mt19937_64 random (7);
    std::normal_distribution<double> normal;
    const auto spread = [&] (std::size_t count, double scale)
    {
        std::vector<double> values (count);
        for (auto& v : values)
            v = std::abs (normal (random)) * scale;
        return values;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();

    std::vector<std::vector<double>> cases {
        spread (5, 1.0),                  // few: sorted the ordinary way
        spread (32768, 1e-7),             // a noise floor's magnitudes
        spread (1001, 1e300),
    };
    // Values over hundreds of binades, with zeros, subnormals, infinities and long runs of equals,
    // a few and many (a count that four does not divide).
    for (const std::size_t count : { (std::size_t) 5000, (std::size_t) 40003 })
    {
        auto mixed = spread (count, 1.0);
        for (std::size_t i = 0; i < mixed.size(); ++i)
        {
            if (i % 7 == 0) mixed[i] = 0.0;
            else if (i % 11 == 0) mixed[i] = 0.25;
            else if (i % 13 == 0) mixed[i] = 4e-320;
            else if (i % 101 == 0) mixed[i] = inf;
            else mixed[i] = std::ldexp (mixed[i], (int) (i % 600) - 300);
        }
        cases.push_back (mixed);
    }
    auto mixedAcrossBinades = cases[3];
    cases.push_back (std::vector<double> (300, 3.5)); // all equal
    // Values that share all but their last few bits, or all but one: the digits start where the
    // patterns differ, here at the bottom.
    std::vector<double> fewUlpsApart (3000), oneApart (500, 1.0);
    for (std::size_t i = 0; i < fewUlpsApart.size(); ++i)
        fewUlpsApart[i] = std::bit_cast<double> (std::bit_cast<std::uint64_t> (0.75) + (i * 7919) % 37);
    oneApart[123] = std::nextafter (1.0, 2.0);
    cases.push_back (fewUlpsApart);
    cases.push_back (oneApart);
    // Negative values and -0 do not order by their bits: still read right, a few and many.
    for (const std::size_t count : { (std::size_t) 2000, (std::size_t) 20000 })
    {
        auto signedValues = spread (count, 1.0);
        for (std::size_t i = 0; i < signedValues.size(); i += 3)
            signedValues[i] = -signedValues[i];
        signedValues[1] = -0.0;
        cases.push_back (signedValues);
    }
    // Many values whose evenly spaced ones, every 32nd of 32768, are all far below the rest: a
    // guess at the rank's value from those misses it.
    std::vector<double> lowEvery32nd (32768);
    for (std::size_t i = 0; i < lowEvery32nd.size(); ++i)
        lowEvery32nd[i] = i % 32 == 0 ? 1e-9 * (double) i : 1.0 + (double) (i * 7919 % 32768);
    cases.push_back (lowEvery32nd);
    // Many values of which a share are one and the same: every other one (a tone's floor whose
    // odd bins hold rounding alone), 30 % in the middle, and 55 % at the top, where the middle
    // rank lies among them.
    std::vector<double> everyOther (31467), middle (20000), top (20000);
    for (std::size_t i = 0; i < everyOther.size(); ++i)
        everyOther[i] = i % 2 == 1 ? 6.1e-17 : 1e-7 * (1.0 + (double) (i * 7919 % 4093));
    for (std::size_t i = 0; i < middle.size(); ++i)
    {
        const auto share = i * 7919 % 100;
        middle[i] = share < 40 ? std::abs (normal (random)) / 2.0 : share < 70 ? 1.0 : 2.0 + std::abs (normal (random));
        top[i] = share < 45 ? std::abs (normal (random)) / (1.0 + std::abs (normal (random))) : 1.0;
    }
    cases.push_back (everyOther);
    cases.push_back (middle);
    cases.push_back (top);
    // A few hundred values or fewer, as around one line of a spectrum: the same mixtures, cut short.
    for (const auto* values : { &mixedAcrossBinades, &fewUlpsApart, &everyOther, &middle, &top })
        for (const std::size_t count : { (std::size_t) 2, (std::size_t) 37, (std::size_t) 190, (std::size_t) 1024 })
            cases.emplace_back (values->begin(), values->begin() + (std::ptrdiff_t) count);
    cases.push_back (spread (190, 1e-7));

    for (const auto& values : cases)
    {
        auto sorted = values;
        std::sort (sorted.begin(), sorted.end());
        for (const std::size_t rank : { (std::size_t) 0, values.size() / 3, values.size() / 2, values.size() - 1 })
        {
            auto scratch = values;
            EXPECT_EQ (nthSmallest (scratch, rank), sorted[rank]) << "rank " << rank << " of " << values.size();
        }
    }
}

TEST (NthSmallest, SelectionsInARunReadTheSortedValueWhateverCameBefore)
{
    // Windows sliding along a tone's spectrum: odd bins hold noise, even bins rounding alone, so
    // successive medians take turns between two levels; then stretches of ties, zeros and values
    // that do not order by their bits, and windows that jump between levels far apart.
    std::mt19937_64 random (11);
    std::normal_distribution<double> normal;
    std::vector<double> spectrum (8193);
    for (std::size_t i = 0; i < spectrum.size(); ++i)
    {
        const double noise = std::hypot (normal (random), normal (random));
        spectrum[i] = i % 2 == 1 ? 1e-7 * noise : 6.1e-17 * (1.0 + 1e-3 * noise);
        if (i >= 3000 && i < 3400)
            spectrum[i] = i % 3 == 0 ? 0.0 : 0.5; // ties
        if (i >= 5000 && i < 5600)
            spectrum[i] = std::ldexp (noise, (int) (i % 1200) - 600);
    }
    spectrum[6001] = -0.0;
    spectrum[6007] = -1.0;
    spectrum[7000] = std::numeric_limits<double>::infinity();

    struct Run
    {
        std::size_t width, step;
    };
    VhNearbySelection selection;
    for (const auto& [width, step] : { Run { 166, 7 }, Run { 42, 1 }, Run { 190, 41 }, Run { 1024, 300 }, Run { 2000, 999 } })
    {
        for (std::size_t from = 0; from + width <= spectrum.size(); from += step)
        {
            const std::vector<double> window (spectrum.begin() + (std::ptrdiff_t) from,
                                              spectrum.begin() + (std::ptrdiff_t) (from + width));
            auto sorted = window;
            std::sort (sorted.begin(), sorted.end());
            for (const std::size_t rank : { width / 2, (std::size_t) 0, width - 1, width / 2 })
            {
                auto scratch = window;
                const double value = selection.nthSmallest (scratch, rank);
                ASSERT_EQ (std::bit_cast<std::uint64_t> (value), std::bit_cast<std::uint64_t> (sorted[rank]))
                    << "rank " << rank << " of " << width << " from bin " << from;
            }
        }
    }
}

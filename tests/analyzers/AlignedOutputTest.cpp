/*
 * Checks that VhAlignedOutput, reading a spooled stereo render in blocks, gives sample for sample
 * what fractionalDelay gives for the same stretch cut out as one vector. Each case picks a whole
 * offset, a length and a fraction. The reader is restarted for each channel, read in blocks of
 * very uneven sizes, and joined up again for the comparison. What it delivers beyond the cut must
 * be zeros.
 */
#include "analyzers/VhAlignedOutput.h"
#include "analyzers/VhFractionalDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

// A spooled output read back lined up, a block at a time, is the fractional reading of the cut
// output as a whole: the taps near the cut's ends are left out there, as they are for the whole.
TEST (AlignedOutput, ReadsInBlocksWhatTheWholeCutReads)
{
    constexpr int spooled = 200000;
    std::mt19937 random (5);
    std::normal_distribution<float> noise (0.0f, 0.2f);
    std::vector<float> left (spooled), right (spooled);
    // Noise on the left and a slow sine on the right make swapped channels show.
    for (int i = 0; i < spooled; ++i)
    {
        left[(size_t) i] = noise (random);
        right[(size_t) i] = (float) std::sin (0.01 * i);
    }
    VhRenderSpool spool;
    ASSERT_TRUE (spool.append (left.data(), right.data(), spooled));

    struct Case { std::int64_t whole, count; double fraction; };
    for (const auto c : { Case { 1234, 150000, 0.3 }, Case { 0, spooled, -0.45 }, Case { 48000, spooled - 48000, 0.01 },
                          Case { 7, 1000, 0.5 } })
    {
        SCOPED_TRACE (testing::Message() << c.whole << " + " << c.fraction << ", " << c.count << " samples");
        VhAlignedOutput aligned (spool, c.whole, c.count, c.fraction);
        ASSERT_EQ (aligned.length(), c.count);
        for (const auto* channel : { &left, &right })
        {
            const std::vector<float> cut (channel->begin() + c.whole, channel->begin() + c.whole + c.count);
            const auto expected = fractionalDelay (cut, c.fraction);

            aligned.restart();
            std::vector<float> read;
            // The sizes add up to 209727, more than the longest cut of 200000, so every case also
            // reads past its end.
            for (const int size : { 1, 31, 64, 4095, 65536, 100000, 40000 })
            {
                // The 9 lies far outside both signals, so a sample that read() leaves unwritten
                // fails the comparison.
                std::vector<float> l ((size_t) size, 9.0f), r ((size_t) size, 9.0f);
                ASSERT_TRUE (aligned.read (l.data(), r.data(), size));
                const auto& got = channel == &left ? l : r;
                read.insert (read.end(), got.begin(), got.end());
            }
            ASSERT_GE (read.size(), expected.size());
            EXPECT_TRUE (std::equal (expected.begin(), expected.end(), read.begin()));
            EXPECT_TRUE (std::all_of (read.begin() + (std::ptrdiff_t) expected.size(), read.end(), [] (float x) { return x == 0.0f; }))
                << "silence after the cut";
        }
    }
}

/*
 * Fills a spool with two channels whose sample values give their own frame index, then reads
 * ranges inside, across and beyond the stored frames. A shifted, lost or swapped frame therefore
 * shows up as a wrong number.
 */
#include "signal/VhRenderSpool.h"

#include <gtest/gtest.h>

// What is set aside comes back from anywhere, with silence outside it.
TEST (RenderSpool, GivesBackWhatWasAddedAndSilenceAroundIt)
{
    VhRenderSpool spool;
    ASSERT_EQ (spool.getError(), "");
    // Left holds its index, right its negative, added in blocks of uneven sizes.
    constexpr int total = 100000;
    std::int64_t added = 0;
    // The sizes add up to total, with seams at frames 1, 5000 and 35000; the read of 20 frames
    // from 4990 crosses the second.
    for (const int size : { 1, 4999, 30000, 65000 })
    {
        std::vector<float> left ((size_t) size), right ((size_t) size);
        for (int i = 0; i < size; ++i)
        {
            left[(size_t) i] = (float) (added + i);
            right[(size_t) i] = -(float) (added + i);
        }
        ASSERT_TRUE (spool.append (left.data(), right.data(), size));
        added += size;
    }
    ASSERT_EQ (spool.frames(), total);

    struct Case { std::int64_t first; int count; };
    for (const auto c : { Case { 0, 10 }, Case { 4990, 20 }, Case { -5, 10 }, Case { total - 3, 8 }, Case { -10, 5 },
                          Case { total + 2, 4 }, Case { 0, total } })
    {
        SCOPED_TRACE (c.first);
        // The buffers start at 7 so that frames outside the spool pass only if read itself writes
        // the zeros.
        std::vector<float> left ((size_t) c.count, 7.0f), right ((size_t) c.count, 7.0f);
        ASSERT_TRUE (spool.read (c.first, c.count, left.data(), right.data()));
        for (int i = 0; i < c.count; ++i)
        {
            const auto at = c.first + i;
            const float expected = at >= 0 && at < total ? (float) at : 0.0f;
            ASSERT_EQ (left[(size_t) i], expected) << "frame " << at;
            ASSERT_EQ (right[(size_t) i], -expected) << "frame " << at;
        }
    }
}

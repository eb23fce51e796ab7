// The test plug-ins' delay line: a clear leaves nothing of what was pushed before it, however far
// the pushes wrapped around the line, and reads stay sample-exact afterwards. Both placements of
// its storage (the heap, pages of its own) and its float form behave alike.

#include <gtest/gtest.h>

#include "plugins/common/DelayLine.h"

namespace
{
template <typename Line>
void clearLeavesOnlySilenceAfterAnyNumberOfPushes()
{
    constexpr int maximumDelay = 100;
    constexpr int size = maximumDelay + 1; // the line's history
    for (const int pushes : { 0, 1, 3, size - 1, size, size + 5, 3 * size + 2 })
    {
        SCOPED_TRACE (pushes);
        Line line;
        line.prepare (maximumDelay);
        for (int i = 0; i < 2; ++i) // the second round starts from a line that was cleared
        {
            for (int n = 0; n < pushes; ++n)
                line.push (1.0 + n);
            line.clear();
            for (int delay = 0; delay < size; ++delay)
                ASSERT_EQ (line.read (delay), 0.0) << "delay " << delay;
        }

        // A second prepare of the same size starts silent too.
        for (int n = 0; n < pushes; ++n)
            line.push (1.0 + n);
        line.prepare (maximumDelay);
        for (int delay = 0; delay < size; ++delay)
            ASSERT_EQ (line.read (delay), 0.0) << "delay " << delay;

        // After the clear, a push reads back at exactly its delay and the rest is still silent.
        line.push (7.0);
        for (int n = 0; n < 10; ++n)
            line.push (0.0);
        EXPECT_EQ (line.read (10), 7.0);
        EXPECT_EQ (line.read (maximumDelay), 0.0);

        // After a clear, pushes that wrap around the line again read back at every delay.
        line.clear();
        const int again = 2 * size + 3;
        for (int n = 1; n <= again; ++n)
            line.push (100.0 + n);
        for (int delay = 0; delay < size; ++delay)
            ASSERT_EQ (line.read (delay), 100.0 + again - delay) << "delay " << delay;
    }
}

template <typename Line>
void everyDelayUpToTheLongestReadsItsPushAcrossWraps()
{
    // Lines of every kind of length (one sample, a power of two, one either side of it), read at
    // every delay after pushes that wrapped around them several times: each read gives the
    // sample pushed exactly that many pushes before the last, and a delay beyond the longest
    // reads silence.
    for (const int maximumDelay : { 0, 1, 100, 127, 128 })
    {
        SCOPED_TRACE (maximumDelay);
        Line line;
        line.prepare (maximumDelay);
        const int pushes = 3 * (maximumDelay + 1) + 7;
        for (int n = 1; n <= pushes; ++n)
        {
            line.push ((double) n);
            for (int delay = 0; delay <= maximumDelay; ++delay)
                ASSERT_EQ (line.read (delay), delay < n ? (double) (n - delay) : 0.0) << "push " << n << ", delay " << delay;
        }
        EXPECT_EQ (line.read (maximumDelay + 1), 0.0);
    }
}
} // namespace

TEST (DelayLine, ClearLeavesOnlySilenceAfterAnyNumberOfPushes)
{
    clearLeavesOnlySilenceAfterAnyNumberOfPushes<DelayLine>();
    clearLeavesOnlySilenceAfterAnyNumberOfPushes<FloatDelayLine>();
    clearLeavesOnlySilenceAfterAnyNumberOfPushes<SeldomWrittenDelayLine>();
}

TEST (DelayLine, EveryDelayUpToTheLongestReadsItsPushAcrossWraps)
{
    everyDelayUpToTheLongestReadsItsPushAcrossWraps<DelayLine>();
    everyDelayUpToTheLongestReadsItsPushAcrossWraps<FloatDelayLine>();
    everyDelayUpToTheLongestReadsItsPushAcrossWraps<SeldomWrittenDelayLine>();
}

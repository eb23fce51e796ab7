// The block loop's watch over the scheduler: a reading of the thread's involuntary switches costs
// a system call, so short blocks share one; a block that lost the processor must never count as
// undisturbed, whichever reading covers it.
#include "signal/VhBlockRunner.h"
#include "signal/VhBlockTimes.h"
#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using testfakes::FakePluginInstance;

namespace
{
void spinForTicks (std::int64_t ticks)
{
    const auto end = vhPerformanceTicks() + ticks;
    while (vhPerformanceTicks() < end) {}
}

/** Plays `blocks` blocks of 64 samples through the fake with the scheduler watched, calling
    beforeBlock (index) as each block is fed; gives what every block came back with. */
std::vector<VhPlayedBlock> playWatched (FakePluginInstance& fake, int blocks,
                                        const std::function<void (int)>& beforeBlock = {})
{
    fake.prepareToPlay (48000.0, 64);
    VhBlockRunner<float> runner (fake, { 64, VhChannelMode::left, {} });
    VhBlockLoop loop;
    loop.length = (std::int64_t) blocks * 64;
    loop.watchScheduler = true;
    std::vector<VhPlayedBlock> played;
    juce::String error;
    const auto feed = [&] (VhBlockRunner<float>& r, std::int64_t start)
    {
        if (beforeBlock)
            beforeBlock ((int) (start / 64));
        r.feed ([] (int) { return 0.5f; });
    };
    EXPECT_TRUE (vhPlayBlocks (runner, loop, feed,
                               [&] (auto&, const VhPlayedBlock& b) { played.push_back (b); return true; }, error));
    return played;
}

/** Checks the rule that decides when a reading is taken: once the blocks timed since the last
    one add up to the interval, and at the loop's last block. Returns the number of readings. */
int checkReadingsDue (const std::vector<VhPlayedBlock>& played)
{
    int readings = 0;
    std::int64_t unread = 0;
    for (size_t i = 0; i < played.size(); ++i)
    {
        unread += played[i].ticks;
        const bool due = unread >= VhBlockRunner<float>::readingInterval || i + 1 == played.size();
        EXPECT_EQ (played[i].scheduler != VhSchedulerReading::pending, due) << "block " << i << " of " << played.size();
        if (due)
        {
            ++readings;
            unread = 0;
        }
    }
    return readings;
}
} // namespace

TEST (SchedulerWatch, ShortBlocksShareAReadingAndLongOnesHaveTheirOwn)
{
    FakePluginInstance quick ("Quick");
    const auto shortBlocks = playWatched (quick, 400);
    ASSERT_EQ (shortBlocks.size(), 400u);
    EXPECT_NE (shortBlocks.back().scheduler, VhSchedulerReading::pending) << "the last block is never left pending";
    EXPECT_LT (checkReadingsDue (shortBlocks), 200) << "a pass-through block takes far less than the interval";

    FakePluginInstance slow ("Slow");
    slow.process = [] (juce::AudioBuffer<float>&) { spinForTicks (VhBlockRunner<float>::readingInterval); };
    const auto longBlocks = playWatched (slow, 20);
    EXPECT_EQ (checkReadingsDue (longBlocks), 20);
}

TEST (SchedulerWatch, ASwitchBetweenReadingsSetsAsideEveryBlockTheReadingCovers)
{
    // This thread and a spinning one share a single processor. While block 5 is fed, this thread
    // spins until the scheduler has given the processor to the other one: an involuntary switch
    // outside any block's timed stretch, in the middle of short blocks that share one reading.
    const int cpu = sched_getcpu();
    ASSERT_GE (cpu, 0);
    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET ((size_t) cpu, &one);
    cpu_set_t saved;
    ASSERT_EQ (sched_getaffinity (0, sizeof (saved), &saved), 0);
    ASSERT_EQ (sched_setaffinity (0, sizeof (one), &one), 0);

    std::atomic<bool> spinning { false }, stop { false };
    std::thread spinner ([&]
    {
        sched_setaffinity (0, sizeof (one), &one);
        spinning = true;
        while (! stop) {}
    });
    while (! spinning)
        sched_yield();

    bool switched = false;
    FakePluginInstance quick ("Quick");
    const auto played = playWatched (quick, 400, [&] (int block)
    {
        if (block != 5)
            return;
        const auto before = vhInvoluntarySwitches();
        const auto giveUp = vhPerformanceTicks() + 2 * vhPerformanceTicksPerSecond;
        while (! switched && vhPerformanceTicks() < giveUp)
            switched = vhInvoluntarySwitches() != before;
    });
    stop = true;
    spinner.join();
    sched_setaffinity (0, sizeof (saved), &saved);
    ASSERT_TRUE (switched) << "the scheduler never switched to the spinning thread";

    // The reading that covers block 5 says interrupted, and every block it covers, from the one
    // after the reading before it on, is set aside.
    size_t reading = 5;
    while (reading < played.size() && played[reading].scheduler == VhSchedulerReading::pending)
        ++reading;
    ASSERT_LT (reading, played.size());
    EXPECT_EQ (played[reading].scheduler, VhSchedulerReading::interrupted);
    size_t firstCovered = 0;
    for (size_t i = 0; i < 5; ++i)
        if (played[i].scheduler != VhSchedulerReading::pending)
            firstCovered = i + 1;

    VhBlockTimes times;
    for (const auto& b : played)
        times.add (b.ticks, b.scheduler);
    EXPECT_EQ (times.addedCount(), 400);
    EXPECT_GE (times.addedCount() - times.undisturbedCount(), (int) (reading + 1 - firstCovered));
}

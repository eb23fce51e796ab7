// The block loop's watch over the scheduler: a reading of the thread's involuntary switches costs
// a system call, so short blocks share one; a block that lost the processor must never count as
// undisturbed, whichever reading covers it.
#include "signal/VhBlockRunner.h"
#include "signal/VhBlockTimes.h"
#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

using testfakes::FakePluginInstance;

namespace
{
void spinFor (std::int64_t ticks)
{
    const auto end = vhPerformanceTicks() + ticks;
    while (vhPerformanceTicks() < end) {}
}

/** Plays `blocks` blocks of 64 samples through the fake with the scheduler watched; gives what
    every block came back with. */
std::vector<VhPlayedBlock> playWatched (FakePluginInstance& fake, int blocks)
{
    fake.prepareToPlay (48000.0, 64);
    VhBlockRunner<float> runner (fake, { 64, VhChannelMode::left, {} });
    VhBlockLoop loop { (std::int64_t) blocks * 64 };
    loop.watchScheduler = true;
    std::vector<VhPlayedBlock> played;
    juce::String error;
    EXPECT_TRUE (vhPlayBlocks (runner, loop, [] (auto& r, std::int64_t) { r.feed ([] (int) { return 0.5f; }); },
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
    slow.process = [] (juce::AudioBuffer<float>&) { spinFor (VhBlockRunner<float>::readingInterval); };
    const auto longBlocks = playWatched (slow, 20);
    EXPECT_EQ (checkReadingsDue (longBlocks), 20);
}

TEST (SchedulerWatch, APendingBlockThatLostTheProcessorIsSetAside)
{
    // This thread and a spinning one share a single processor; in block 5 this thread yields it.
    // The spinner is ready to run, so the scheduler switches to it: an involuntary switch in the
    // middle of a stretch of short blocks that share one reading.
    const int cpu = sched_getcpu();
    ASSERT_GE (cpu, 0);
    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (cpu, &one);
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

    int block = 0;
    FakePluginInstance yielding ("Yielding");
    yielding.process = [&] (juce::AudioBuffer<float>&)
    {
        if (block++ == 5)
            sched_yield();
    };
    const auto played = playWatched (yielding, 400);
    stop = true;
    spinner.join();
    sched_setaffinity (0, sizeof (saved), &saved);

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

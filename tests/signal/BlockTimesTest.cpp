#include <gtest/gtest.h>

#include "signal/VhBlockTimes.h"

TEST (BlockTimes, InterruptedBlocksAreSetAsideAndMadeUpFor)
{
    // Four blocks planned; the second and the fourth lost the processor to other work.
    constexpr auto U = VhSchedulerReading::undisturbed, I = VhSchedulerReading::interrupted;
    VhBlockTimes times (4);
    const std::pair<std::int64_t, VhSchedulerReading> played[] = { { 100, U }, { 9000, I }, { 101, U }, { 7000, I }, { 102, U } };
    for (const auto& [ticks, reading] : played)
    {
        EXPECT_FALSE (times.complete());
        times.add (ticks, reading);
    }
    EXPECT_FALSE (times.complete()) << "three undisturbed blocks of four planned";
    times.add (99, U);
    EXPECT_TRUE (times.complete());

    EXPECT_EQ (times.ticks(), (std::vector<std::int64_t> { 100, 101, 102, 99 }));
    EXPECT_EQ (times.addedCount(), 6);
    EXPECT_EQ (times.undisturbedCount(), 4);
    EXPECT_EQ (times.note ("blocks of 512 samples"), "");
}

TEST (BlockTimes, PendingBlocksTakeTheNextReading)
{
    // Blocks 1 and 2 wait for block 3's reading, which saw no switch; blocks 4 and 5 wait for
    // block 6's, which saw one: all three are set aside, whichever of them lost the processor.
    constexpr auto P = VhSchedulerReading::pending;
    VhBlockTimes times (3);
    times.add (10, P);
    times.add (11, P);
    EXPECT_EQ (times.addedCount(), 0) << "a pending block counts nowhere yet";
    EXPECT_FALSE (times.complete());
    times.add (12, VhSchedulerReading::undisturbed);
    EXPECT_TRUE (times.complete());
    times.add (13, P);
    times.add (14, P);
    times.add (15, VhSchedulerReading::interrupted);
    EXPECT_EQ (times.ticks(), (std::vector<std::int64_t> { 10, 11, 12 }));
    EXPECT_EQ (times.addedCount(), 6);
    EXPECT_EQ (times.undisturbedCount(), 3);

    // With none undisturbed, the figure rests on every block, in the order played.
    VhBlockTimes spoilt;
    spoilt.add (20, P);
    spoilt.add (21, VhSchedulerReading::interrupted);
    spoilt.add (22, P);
    spoilt.add (23, VhSchedulerReading::interrupted);
    EXPECT_EQ (spoilt.ticks(), (std::vector<std::int64_t> { 20, 21, 22, 23 }));
}

TEST (BlockTimes, NoteWhenFewerThanHalfRanUndisturbed)
{
    struct Case
    {
        int planned;
        int undisturbed, interrupted;
        const char* note;
    };
    const Case cases[] = {
        { 0, 5, 5, "" },
        { 0, 4, 5, "Only 4 of 9 timed blocks of 64 samples are known to have run without other programs taking the "
                   "processor: the CPU figures rest on those." },
        { 10, 5, 10, "" },
        { 10, 4, 10, "Only 4 of 14 timed blocks of 64 samples are known to have run without other programs taking the "
                     "processor: the CPU figures rest on those." },
        { 0, 0, 3, "None of the 3 timed blocks of 64 samples is known to have run without other programs taking the "
                   "processor: the CPU figures may include their work." },
        { 0, 0, 0, "" },
    };
    for (const auto& c : cases)
    {
        VhBlockTimes times = c.planned > 0 ? VhBlockTimes (c.planned) : VhBlockTimes();
        for (int i = 0; i < c.interrupted; ++i)
            times.add (5000 + i, VhSchedulerReading::interrupted);
        for (int i = 0; i < c.undisturbed; ++i)
            times.add (100 + i, VhSchedulerReading::undisturbed);
        EXPECT_EQ (times.note ("blocks of 64 samples"), c.note) << c.planned << " " << c.undisturbed << " " << c.interrupted;
        EXPECT_FALSE (times.complete() && c.planned == 0) << "without a plan the blocks are never complete";

        // With no undisturbed block the figure rests on every block rather than on none.
        const auto expectedSize = (size_t) (c.undisturbed > 0 ? c.undisturbed : c.interrupted);
        EXPECT_EQ (times.ticks().size(), expectedSize);
    }
}

#include <gtest/gtest.h>

#include "signal/VhBlockTimes.h"

TEST (BlockTimes, InterruptedBlocksAreSetAsideAndMadeUpFor)
{
    // Four blocks planned; the second and the fourth lost the processor to other work.
    VhBlockTimes times (4);
    const std::pair<std::int64_t, bool> played[] = { { 100, false }, { 9000, true }, { 101, false },
                                                     { 7000, true }, { 102, false } };
    for (const auto& [ticks, interrupted] : played)
    {
        EXPECT_FALSE (times.complete());
        times.add (ticks, interrupted);
    }
    EXPECT_FALSE (times.complete()) << "three undisturbed blocks of four planned";
    times.add (99, false);
    EXPECT_TRUE (times.complete());

    EXPECT_EQ (times.ticks(), (std::vector<std::int64_t> { 100, 101, 102, 99 }));
    EXPECT_EQ (times.addedCount(), 6);
    EXPECT_EQ (times.undisturbedCount(), 4);
    EXPECT_EQ (times.note ("blocks of 512 samples"), "");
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
        { 0, 4, 5, "Only 4 of 9 timed blocks of 64 samples ran without other programs taking the processor: "
                   "the CPU figures rest on those." },
        { 10, 5, 10, "" },
        { 10, 4, 10, "Only 4 of 14 timed blocks of 64 samples ran without other programs taking the processor: "
                     "the CPU figures rest on those." },
        { 0, 0, 3, "None of the 3 timed blocks of 64 samples ran without other programs taking the processor: "
                   "the CPU figures include their work." },
        { 0, 0, 0, "" },
    };
    for (const auto& c : cases)
    {
        VhBlockTimes times = c.planned > 0 ? VhBlockTimes (c.planned) : VhBlockTimes();
        for (int i = 0; i < c.interrupted; ++i)
            times.add (5000 + i, true);
        for (int i = 0; i < c.undisturbed; ++i)
            times.add (100 + i, false);
        EXPECT_EQ (times.note ("blocks of 64 samples"), c.note) << c.planned << " " << c.undisturbed << " " << c.interrupted;
        EXPECT_FALSE (times.complete() && c.planned == 0) << "without a plan the blocks are never complete";

        // With no undisturbed block the figure rests on every block rather than on none.
        const auto expectedSize = (size_t) (c.undisturbed > 0 ? c.undisturbed : c.interrupted);
        EXPECT_EQ (times.ticks().size(), expectedSize);
    }
}

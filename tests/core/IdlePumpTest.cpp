#include <gtest/gtest.h>

#include "support/SlotProbe.h"
#include "core/VhIdlePump.h"
#include "core/VhSlotManager.h"
#include "support/HostContract.h"
#include "support/ProcessThreads.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <thread>

using testplugins::ours;
using testplugins::zam;
using testsupport::waitUntil;

namespace
{
std::int64_t position (VhPluginSlot& slot, int member = 0)
{
    return slot.members()[(size_t) member].playHead->position.load();
}

struct PumpFixture : ::testing::Test
{
    VhSlotManager manager;
    VhPluginSlot& a = *manager.getSlot (0);
    VhPluginSlot& b = *manager.getSlot (1);

    void load (VhPluginSlot& slot, const juce::File& bundle, int position = -1)
    {
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (bundle.getFullPathName(), error, position)) << error;
    }
};
} // namespace

TEST_F (PumpFixture, SkipsALockedSlotAndStillPumpsTheNext)
{
    load (a, zam ("ZamCompX2"));
    load (b, zam ("ZamGateX2"));
    load (b, zam ("ZamCompX2"), 1);

    const VhPluginSlot::Access holdA (a); // as an analyzer does for a whole render
    VhIdlePump pump (&manager, {});
    pump.startThread();

    ASSERT_TRUE (waitUntil ("ten idle blocks through slot B", [&] { return position (b, 1) >= 10 * 512; }));
    EXPECT_EQ (position (a), 0);
    EXPECT_EQ (position (b, 0) % 512, 0);
    EXPECT_EQ (position (b, 1) % 512, 0);
}

TEST_F (PumpFixture, PumpsBothSidesOfTheDifference)
{
    load (a, zam ("ZamCompX2"));
    load (b, zam ("ZamGateX2"));
    manager.differenceMode = true;
    manager.rebuildDifference();
    ASSERT_NE (slotprobe::override (a), nullptr);

    VhIdlePump pump (&manager, {});
    pump.startThread();

    // The difference processor runs B beside A, and B is pumped on its own as well.
    ASSERT_TRUE (waitUntil ("five idle blocks through A", [&] { return position (a) >= 5 * 512; }));
    // B moves twice a pass (inside the difference and on its own), A once.
    ASSERT_TRUE (waitUntil ("B to run five blocks ahead of A",
                            [&] { const auto pa = position (a); return position (b) >= pa + 5 * 512; }));
}

TEST_F (PumpFixture, DoesNothingWhileTheOwnerIsBusy)
{
    load (a, zam ("ZamCompX2"));
    std::atomic<bool> idle { false };
    std::atomic<int> asked { 0 };

    VhIdlePump pump (&manager, [&] { ++asked; return idle.load(); });
    pump.startThread();

    ASSERT_TRUE (waitUntil ("the pump to ask ten times", [&] { return asked.load() >= 10; }));
    EXPECT_EQ (position (a), 0);

    idle = true;
    EXPECT_TRUE (waitUntil ("an idle block through A", [&] { return position (a) > 0; }));
}

TEST_F (PumpFixture, NeverHandsABlockLargerThanPrepared)
{
    a.prepare (48000.0, 8);
    load (a, ours ("KeldaraTestEffect"));

    VhIdlePump pump (&manager, {});
    pump.startThread();

    // Eight samples a pass: the position reaches odd multiples of eight.
    EXPECT_TRUE (waitUntil ("an odd number of eight-sample blocks", [&] { return position (a) % 16 == 8; }));
    EXPECT_TRUE (waitUntil ("twenty idle blocks through A", [&] { return position (a) >= 20 * 8; }));
    EXPECT_EQ (position (a) % 8, 0);
    EXPECT_EQ (hostcontract::violations (*a.firstPlugin()), 0);
}

TEST_F (PumpFixture, EmptySlotsAreSkippedWithoutHoldingTheirLock)
{
    load (a, ours ("KeldaraTestEffect")); // B stays empty
    VhIdlePump pump (&manager, {});
    pump.startThread();

    // A pass goes over A, then B: a second block through A means the pump went over the empty B
    // and carried on.
    ASSERT_TRUE (waitUntil ("two idle blocks through A", [&] { return position (a) >= 2 * 512; }));
    EXPECT_EQ (b.memberCount(), 0);

    // The pump takes a lock only for the block it plays: both come free between its passes.
    for (auto* slot : { &a, &b })
        EXPECT_TRUE (waitUntil ("the slot lock to come free", [slot] { return slotprobe::lockIsFree (*slot); }))
            << "slot " << (slot == &a ? "A" : "B");

    // Loading while the pump runs is picked up on the next pass.
    load (b, zam ("ZamGateX2"));
    EXPECT_TRUE (waitUntil ("an idle block through the newly loaded B", [&] { return position (b) > 0; }));
}

TEST_F (PumpFixture, AThreadStuckInAPluginIsLeftToFinishNotKilled)
{
    load (a, ours ("KeldaraTestEffect"));
    // The hang outlasts the destructor's bounded wait by far.
    hostcontract::configure (*a.firstPlugin(), { { "Mode", "Hang" }, { "Trigger Block", "1" }, { "Hang Seconds", "6" } });

    auto lockIsHeldElsewhere = [this] { return ! slotprobe::lockIsFree (a); };

    const auto earlier = testsupport::threadIds();
    auto pump = std::make_unique<VhIdlePump> (&manager, std::function<bool()> {});
    pump->startThread();
    const auto pumpThreads = testsupport::threadsNotIn (earlier);
    EXPECT_FALSE (pumpThreads.empty());
    ASSERT_TRUE (waitUntil ("the pump's first block to hang inside the plug-in", lockIsHeldElsewhere));

    const auto start = juce::Time::getMillisecondCounter();
    pump.reset();
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 1900u) << "the thread was not given its time";
    EXPECT_TRUE (lockIsHeldElsewhere()) << "the destructor waited for the stuck block to end";

    // A killed thread would hold the slot lock for ever; left alone, it finishes its block,
    // releases the lock and ends.
    EXPECT_TRUE (waitUntil ("the stuck block to end and let go of the slot lock", [&] { return ! lockIsHeldElsewhere(); }));
    EXPECT_TRUE (waitUntil ("the abandoned pump thread to end", [&] { return ! testsupport::anyRuns (pumpThreads); }));
}

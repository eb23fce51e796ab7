#include <gtest/gtest.h>

#include "support/SlotProbe.h"
#include "core/VhIdlePump.h"
#include "core/VhSlotManager.h"
#include "support/HostContract.h"
#include "support/TestPlugins.h"

#include <atomic>
#include <thread>

using testplugins::zam;

namespace
{
std::int64_t position (VhPluginSlot& slot, int member = 0)
{
    return slot.members()[(size_t) member].playHead->position.load();
}

/** Polls until the condition holds or a generous time-out passes. */
template <typename Condition>
bool eventually (Condition condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (condition())
            return true;
        juce::Thread::sleep (2);
    }
    return condition();
}

struct PumpFixture : ::testing::Test
{
    VhSlotManager manager;
    VhPluginSlot& a = *manager.getSlot (0);
    VhPluginSlot& b = *manager.getSlot (1);

    void load (VhPluginSlot& slot, const char* name, int position = -1)
    {
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (zam (name).getFullPathName(), error, position)) << error;
    }
};
} // namespace

TEST_F (PumpFixture, SkipsALockedSlotAndStillPumpsTheNext)
{
    load (a, "ZamCompX2");
    load (b, "ZamGateX2");
    load (b, "ZamCompX2", 1);

    const VhPluginSlot::Access holdA (a); // as an analyzer does for a whole render
    VhIdlePump pump (&manager, {});
    pump.startThread();

    ASSERT_TRUE (eventually ([&] { return position (b, 1) >= 10 * 512; }));
    EXPECT_EQ (position (a), 0);
    EXPECT_EQ (position (b, 0) % 512, 0);
    EXPECT_EQ (position (b, 1) % 512, 0);
}

TEST_F (PumpFixture, PumpsBothSidesOfTheDifference)
{
    load (a, "ZamCompX2");
    load (b, "ZamGateX2");
    manager.differenceMode = true;
    manager.rebuildDifference();
    ASSERT_NE (slotprobe::override (a), nullptr);

    VhIdlePump pump (&manager, {});
    pump.startThread();

    // The difference processor runs B beside A, and B is pumped on its own as well.
    ASSERT_TRUE (eventually ([&] { return position (a) >= 5 * 512; }));
    // B moves twice a pass (inside the difference and on its own), A once.
    ASSERT_TRUE (eventually ([&] { const auto pa = position (a); return position (b) >= pa + 5 * 512; }));
}

TEST_F (PumpFixture, DoesNothingWhileTheOwnerIsBusy)
{
    load (a, "ZamCompX2");
    std::atomic<bool> idle { false };
    std::atomic<int> asked { 0 };

    VhIdlePump pump (&manager, [&] { ++asked; return idle.load(); });
    pump.startThread();

    ASSERT_TRUE (eventually ([&] { return asked.load() >= 10; }));
    EXPECT_EQ (position (a), 0);

    idle = true;
    EXPECT_TRUE (eventually ([&] { return position (a) > 0; }));
}

TEST_F (PumpFixture, NeverHandsABlockLargerThanPrepared)
{
    a.prepare (48000.0, 8);
    juce::String error;
    ASSERT_TRUE (a.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;

    VhIdlePump pump (&manager, {});
    pump.startThread();

    // Eight samples a pass: the position reaches odd multiples of eight.
    EXPECT_TRUE (eventually ([&] { return position (a) % 16 == 8; }));
    EXPECT_TRUE (eventually ([&] { return position (a) >= 20 * 8; }));
    EXPECT_EQ (position (a) % 8, 0);
    EXPECT_EQ (hostcontract::violations (*a.firstPlugin()), 0);
}

TEST_F (PumpFixture, EmptySlotsAreSkippedWithoutHoldingTheirLock)
{
    VhIdlePump pump (&manager, {});
    pump.startThread();
    juce::Thread::sleep (50);

    for (auto* slot : { &a, &b })
        ASSERT_TRUE (slotprobe::lockIsFree (*slot));

    // Loading while the pump runs is picked up on the next pass.
    load (b, "ZamGateX2");
    EXPECT_TRUE (eventually ([&] { return position (b) > 0; }));
}

TEST_F (PumpFixture, AThreadStuckInAPluginIsLeftToFinishNotKilled)
{
    juce::String error;
    ASSERT_TRUE (a.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
    hostcontract::configure (*a.firstPlugin(), { { "Mode", "Hang" }, { "Trigger Block", "1" }, { "Hang Seconds", "4" } });

    auto lockIsHeldElsewhere = [this] { return ! slotprobe::lockIsFree (a); };

    auto pump = std::make_unique<VhIdlePump> (&manager, std::function<bool()> {});
    pump->startThread();
    ASSERT_TRUE (eventually (lockIsHeldElsewhere)); // the pump's first block hangs inside the plug-in

    const auto start = juce::Time::getMillisecondCounter();
    pump.reset();
    const auto waited = juce::Time::getMillisecondCounter() - start;
    EXPECT_GE (waited, 1900u);
    EXPECT_LT (waited, 3000u);

    // A killed thread would hold the slot lock for ever; left alone, it finishes its block,
    // releases the lock and ends.
    EXPECT_TRUE (eventually ([&] { return ! lockIsHeldElsewhere(); }, 6000));
    juce::Thread::sleep (50);
}

/*
 * Checks the manager's two slots and its difference mode, in which slot A runs a processor that
 * gives A minus B in place of its own chain. The tests load plug-ins through the fixture, switch
 * the mode and look through slotprobe at what A runs. The override needs the mode on and both
 * slots loaded; an edit takes it away first and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include "support/SlotProbe.h"
#include "core/VhDifferenceProcessor.h"
#include "core/VhSlotManager.h"
#include "support/ProcessBlocks.h"
#include "support/TestPlugins.h"

using testplugins::zam;

namespace
{
struct ManagerFixture : ::testing::Test
{
    VhSlotManager manager;
    // Members are initialised in the order they are declared, so manager has to stay above these
    // references.
    VhPluginSlot& a = *manager.getSlot (0);
    VhPluginSlot& b = *manager.getSlot (1);

    void load (VhPluginSlot& slot, const juce::File& bundle, int position = -1)
    {
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (bundle.getFullPathName(), error, position)) << error;
    }

    // The flag is set first, since rebuildDifference is what applies it to slots that are already
    // loaded.
    void setDifferenceMode (bool on)
    {
        manager.differenceMode = on;
        manager.rebuildDifference();
    }

    bool differenceInstalled() const
    {
        return dynamic_cast<VhDifferenceProcessor*> (slotprobe::override (a)) != nullptr
            && slotprobe::processor (a) == slotprobe::override (a);
    }
};
} // namespace

TEST_F (ManagerFixture, HoldsSlotsAAndB)
{
    EXPECT_EQ (a.index, 0);
    EXPECT_EQ (b.index, 1);
    EXPECT_EQ (manager.getSlot (2), nullptr);
    EXPECT_EQ (manager.getSlot (-1), nullptr);
    EXPECT_EQ (manager.loadedSlotCount(), 0);

    int changes = 0;
    manager.onChange = [&] { ++changes; };
    load (b, zam ("ZamGateX2"));
    EXPECT_EQ (manager.loadedSlotCount(), 1);
    EXPECT_GT (changes, 0);
    // The callback refers to a local variable, while the fixture's manager outlives the test body,
    // so it is taken off here.
    manager.onChange = nullptr;
}

TEST_F (ManagerFixture, DifferenceOfTwoIdenticalPluginsIsDigitalSilence)
{
    load (a, zam ("ZamCompX2"));
    load (b, zam ("ZamCompX2"));
    setDifferenceMode (true);

    ASSERT_TRUE (differenceInstalled());
    EXPECT_EQ (a.getDisplayName(), "A-B  ZamCompX2  minus  ZamCompX2");
    EXPECT_EQ (slotprobe::processor (a)->getLatencySamples(), 0);

    const auto input = processblocks::noise<float> (48000);
    const auto plain = processblocks::run (*slotprobe::processor (b), input, 512);
    ASSERT_GT (processblocks::peak (plain), 0.01); // B alone does pass the signal

    const auto residual = processblocks::run (*slotprobe::processor (a), input, 512);
    // Exactly zero, with no tolerance: both sides get the same samples and run the same plug-in.
    EXPECT_EQ (processblocks::peak (residual), 0.0);
}

TEST_F (ManagerFixture, DifferenceFollowsEveryChangeOfEitherSlot)
{
    setDifferenceMode (true);
    load (a, zam ("ZaMaximX2"));
    EXPECT_FALSE (differenceInstalled()); // B still empty

    load (b, zam ("ZamCompX2")); // installed by B's change
    ASSERT_TRUE (differenceInstalled());
    // Two ZamCompX2 gave 0 above, so these 480 samples come in with ZaMaximX2.
    EXPECT_EQ (slotprobe::processor (a)->getLatencySamples(), 480);

    std::vector<bool> overrideBeforeEdit;
    const auto managersCallback = b.onAboutToChange;
    b.onAboutToChange = [this, previous = managersCallback, &overrideBeforeEdit]
    {
        // The manager's own callback runs first, so what is recorded is the state it leaves behind
        // for the edit: false means the override is already gone.
        previous();
        overrideBeforeEdit.push_back (slotprobe::override (a) != nullptr);
    };

    load (b, zam ("ZamGateX2"), 1);
    ASSERT_TRUE (differenceInstalled());
    EXPECT_EQ (a.getDisplayName(), "A-B  ZaMaximX2  minus  ZamCompX2 > ZamGateX2");

    b.setBypassed (0, true);
    ASSERT_TRUE (differenceInstalled());
    EXPECT_EQ (a.getDisplayName(), "A-B  ZaMaximX2  minus  ZamCompX2 (off) > ZamGateX2");
    // One entry for the load at position 1 and one for the bypass.
    EXPECT_EQ (overrideBeforeEdit, (std::vector<bool> { false, false }));
    b.onAboutToChange = managersCallback;

    // An edit of A itself drops the override first and gets it back afterwards.
    load (a, zam ("ZamVerb"), 1);
    ASSERT_TRUE (differenceInstalled());
    EXPECT_EQ (a.getDisplayName(), "A-B  ZaMaximX2 > ZamVerb  minus  ZamCompX2 (off) > ZamGateX2");

    b.clear();
    EXPECT_EQ (slotprobe::override (a), nullptr);
    EXPECT_EQ (a.getDisplayName(), "ZaMaximX2 > ZamVerb");

    load (b, zam ("ZamGateX2"));
    ASSERT_TRUE (differenceInstalled());
    setDifferenceMode (false);
    EXPECT_EQ (slotprobe::override (a), nullptr);
    EXPECT_EQ (slotprobe::processor (a), slotprobe::chain (a));
}

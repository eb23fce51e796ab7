// What the window's slot callback learns from the slots: the last plug-in gone, another plug-in in
// A or B (which earns an automatic checkup), another chain (which restarts live analysis).
#include <gtest/gtest.h>

#include "mainwindow/VhSlotChangeTracker.h"
#include "support/TestPlugins.h"

#include <functional>

TEST (SlotChangeTracker, TellsAnotherPluginFromAnotherChainAndNoticesTheLastPluginGoing)
{
    VhSlotManager slots;
    VhSlotChangeTracker tracker;
    const auto load = [&slots] (int slot, const char* bundle, int position) {
        juce::String error;
        return slots.getSlot (slot)->loadFromPath (testplugins::ours (bundle).getFullPathName(), error, position);
    };
    EXPECT_FALSE (tracker.pluginsChanged (slots));
    EXPECT_FALSE (tracker.everySlotEmptied (slots.loadedSlotCount()));
    tracker.chainChanged (slots); // the first look only records the empty slots

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool pluginsChanged, chainChanged, everySlotEmptied;
    };
    const Step steps[] {
        { "A loaded", [&] { ASSERT_TRUE (load (0, "KeldaraTestEffect", -1)); }, true, true, false },
        { "nothing changed", [] {}, false, false, false },
        { "A's plug-in bypassed", [&] { slots.getSlot (0)->setBypassed (0, true); }, false, true, false },
        { "A's plug-in loaded again in its place", [&] { ASSERT_TRUE (load (0, "KeldaraTestEffect", 0)); }, true, true, false },
        { "B loaded", [&] { ASSERT_TRUE (load (1, "KeldaraTestEQ", -1)); }, true, true, false },
        { "A emptied", [&] { slots.getSlot (0)->clear(); }, false, true, false },
        { "B emptied", [&] { slots.getSlot (1)->clear(); }, false, true, true },
        { "nothing changed after", [] {}, false, false, false },
    };
    for (const auto& step : steps)
    {
        step.change();
        EXPECT_EQ (tracker.everySlotEmptied (slots.loadedSlotCount()), step.everySlotEmptied) << step.what;
        EXPECT_EQ (tracker.pluginsChanged (slots), step.pluginsChanged) << step.what;
        EXPECT_EQ (tracker.chainChanged (slots), step.chainChanged) << step.what;
    }
}

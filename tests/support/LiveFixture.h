#pragma once

#include "analyzers/VhLiveEngine.h"
#include "core/VhSlotManager.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>

/** Slots A and B and a live engine over them: load our test plug-ins with their settings, start
    the engine, and find the published entries. */
struct LiveFixture : ::testing::Test
{
    VhSlotManager manager;
    VhPluginSlot& a = *manager.getSlot (0);
    VhPluginSlot& b = *manager.getSlot (1);
    // Declared after the slots: it ends before they go.
    std::unique_ptr<VhLiveEngine> engine;

    void load (VhPluginSlot& slot, const juce::String& bundle,
               std::initializer_list<std::pair<const char*, const char*>> settings = {})
    {
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (testplugins::ours (bundle).getFullPathName(), error, -1)) << error;
        for (const auto& [name, text] : settings)
            ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), name, text)) << name;
        ASSERT_TRUE (testplugins::waitForClaimedLatency (*slot.firstPlugin()));
    }

    VhLiveEngine& start()
    {
        engine = std::make_unique<VhLiveEngine> (&manager);
        return *engine;
    }

    static std::int64_t position (VhPluginSlot& slot) { return slot.members().front().playHead->position.load(); }

    template <typename Record>
    static const Record* entryOf (const std::vector<Record>& list, int slot)
    {
        for (const auto& r : list)
            if (r.slot == slot)
                return &r;
        return nullptr;
    }

    /** The first curve of slot A that the engine publishes. */
    VhCurveResult firstCurve()
    {
        VhCurveResult found;
        EXPECT_TRUE (testsupport::waitUntil ("a live curve of slot A", [&]
                                             {
                                                 const auto list = engine->curveResults();
                                                 if (const auto* r = entryOf (list, 0))
                                                     found = *r;
                                                 return ! list.empty();
                                             }));
        return found;
    }
};

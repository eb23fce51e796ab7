/*
 * Renders a ramp through plug-in slots, first with double precision asked for and then without,
 * and checks the output, the precision the render reports and the precision the plug-in instances
 * are in. The fixture owns the manager and refers to its first two slots; a test loads those,
 * opens a render in an inner scope and inspects the instances again after the scope closes. The
 * end of the render's life is what brings the instances back to single precision, so the braces
 * are part of the test.
 */
#include <gtest/gtest.h>

#include "support/RenderSettings.h"
#include "support/SlotProbe.h"
#include "core/VhSlotManager.h"
#include "signal/VhChannelMode.h"
#include "signal/VhSlotRender.h"
#include "support/TestPlugins.h"

#include <cmath>

using testplugins::ours;

namespace
{
constexpr int precisionBlock = 256;

struct PrecisionFixture : ::testing::Test
{
    VhSlotManager manager;
    // Both references are taken from manager, which must stay declared above them because members
    // are initialised in declaration order.
    VhPluginSlot& a = *manager.getSlot (0);
    VhPluginSlot& b = *manager.getSlot (1);

    /** Appends the plug-in to the slot's chain (or puts it in alone when the slot is empty). */
    void load (VhPluginSlot& slot, const juce::String& name)
    {
        juce::String error;
        // A third plug-in is loaded at position 2, the count before it goes in.
        const int position = slot.memberCount() == 0 ? -1 : slot.memberCount();
        // A failed ASSERT returns from this helper only, so the calling test carries on.
        ASSERT_TRUE (slot.loadFromPath (ours (name).getFullPathName(), error, position)) << error;
    }

    static std::vector<bool> memberPrecisions (const VhPluginSlot& slot)
    {
        std::vector<bool> doubles;
        for (const auto& member : slot.members())
            doubles.push_back (member.instance->isUsingDoublePrecision());
        return doubles;
    }

    /** Renders a ramp and checks that it comes through unchanged: our test plug-ins turn every
        block of a precision or size they were not prepared for into NaN. */
    static void expectCleanRender (VhSlotRender& render, double expectedGain)
    {
        std::vector<double> input (2000);
        // The ramp climbs from 0 to 0.499 and restarts every 500 samples; 2000 samples make 7
        // blocks of 256 and a shorter one of 208.
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.001 * (double) (i % 500);
        std::vector<double> out;
        juce::String error;
        ASSERT_TRUE (render.renderVector (input, 2000, precisionBlock, VhChannelMode::left, out, error, nullptr, 0.0f, 1.0f, {})) << error;
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR (out[i], expectedGain * input[i], 1e-6) << i;
    }
};
} // namespace

TEST_F (PrecisionFixture, EveryPluginBehindTheProcessorFollowsTheSwitchAndComesBack)
{
    struct Case { const char* name; std::vector<const char*> members; bool switches; };
    const Case cases[] = {
        { "one plug-in", { "KeldaraTestEffect" }, true },
        { "chain", { "KeldaraTestEffect", "KeldaraTestEffect", "KeldaraTestEffect" }, true },
        { "single-precision plug-in", { "KeldaraTestSingle" }, false },
        { "chain with a single-precision member", { "KeldaraTestEffect", "KeldaraTestSingle" }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The slot is shared by the cases, and load would otherwise append to the chain of the
        // case before.
        a.clear();
        for (const auto* member : c.members)
            load (a, member);
        a.prepare (testsupport::sampleRate, precisionBlock);

        {
            VhSlotRender render (a, true, testsupport::sampleRate, precisionBlock);
            EXPECT_EQ (render.usesDoublePrecision(), c.switches);
            EXPECT_EQ (render.precisionBits(), c.switches ? 64 : 32);
            // One member that cannot switch holds back its neighbours: in the last case
            // KeldaraTestEffect, which switches when alone, must stay in single precision too.
            for (const bool isDouble : memberPrecisions (a))
                EXPECT_EQ (isDouble, c.switches);
            expectCleanRender (render, 1.0);
        }

        for (const bool isDouble : memberPrecisions (a))
            EXPECT_FALSE (isDouble);
        VhSlotRender after (a, false, testsupport::sampleRate, precisionBlock);
        EXPECT_EQ (after.precisionBits(), 32);
        expectCleanRender (after, 1.0);
    }
}

TEST_F (PrecisionFixture, DifferenceProcessorTakesBothSlotsIntoDoublePrecision)
{
    load (a, "KeldaraTestEffect");
    load (b, "KeldaraTestEffect");
    load (b, "KeldaraTestEffect");
    manager.differenceMode = true;
    manager.rebuildDifference();
    ASSERT_NE (slotprobe::override (a), nullptr);

    {
        VhSlotRender render (a, true, testsupport::sampleRate, precisionBlock);
        ASSERT_EQ (render.processor(), slotprobe::override (a));
        EXPECT_TRUE (render.usesDoublePrecision());
        // Only a is handed to the render, yet the plug-ins of b must switch as well.
        for (const auto* slot : { &a, &b })
            for (const bool isDouble : memberPrecisions (*slot))
                EXPECT_TRUE (isDouble);
        expectCleanRender (render, 0.0); // A minus B of two wires
    }
    for (const auto* slot : { &a, &b })
        for (const bool isDouble : memberPrecisions (*slot))
            EXPECT_FALSE (isDouble);

    // The expected gain stays 0, not 1, because difference mode is still on.
    VhSlotRender after (a, false, testsupport::sampleRate, precisionBlock);
    expectCleanRender (after, 0.0);
}

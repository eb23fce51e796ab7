#include "analyzers/VhNoiseLatencyProbe.h"
#include "core/VhPluginSlot.h"
#include "core/VhSlotManager.h"
#include "signal/VhChannelMode.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

// Our test effect delays its output by a set number of samples and reports no latency: the lag at
// which the probe's noise comes back is that delay, whatever the block size, from none up to the
// last lag the probe searches.
TEST (NoiseLatencyProbe, FindsTheDelayOfOurEffect)
{
    struct Case
    {
        int delay;
        int blockSize;
    };
    for (const auto& c : { Case { 0, 512 }, Case { 1, 512 }, Case { 100, 100 }, Case { 1000, 4096 }, Case { 48000, 512 },
                           Case { 98303, 1024 } })
    {
        VhSlotManager manager;
        auto& slot = *manager.getSlot (0);
        const auto delayText = juce::String (c.delay);
        ASSERT_EQ (testplugins::loadOurEffect (slot, { { "Delay", delayText.toRawUTF8() } }), "") << c.delay;
        slot.prepare (48000.0, c.blockSize);

        VhPluginSlot::Access access (slot);
        ASSERT_NE (access.processor(), nullptr);
        const VhLevelRender render { *access.processor(), 48000.0, c.blockSize, 1000.0, 131072, VhChannelMode::left, {}, 0.0,
                                     nullptr, 0.0f, 1.0f, {}, nullptr };
        EXPECT_EQ (measureLatencyByNoise (render), c.delay) << "block size " << c.blockSize;
    }
}

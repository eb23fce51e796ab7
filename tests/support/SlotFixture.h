#pragma once

#include <gtest/gtest.h>

#include "core/VhPluginSlot.h"

// A slot of its own (no manager) over a VST3 format manager, for tests of one slot.
namespace slotfixture
{
struct LoneSlot : ::testing::Test
{
    juce::AudioPluginFormatManager formats;
    VhPluginSlot slot { formats, 0 };

    LoneSlot();

    /** The tests' callbacks capture locals of the test body: the slot's destructor must not call them. */
    ~LoneSlot() override;

    /** Loads a bundle at the position and fails the test with the slot's error text if refused. */
    void load (const juce::File& bundle, int position = -1);
};
} // namespace slotfixture

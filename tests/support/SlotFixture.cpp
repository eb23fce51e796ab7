/*
 * Gives a test one plug-in slot that can host VST3.
 */
#include "support/SlotFixture.h"

namespace slotfixture
{
LoneSlot::LoneSlot()
{
    formats.addFormat (new juce::VST3PluginFormat());
}

LoneSlot::~LoneSlot()
{
    slot.onChange = nullptr;
    slot.onAboutToChange = nullptr;
}

void LoneSlot::load (const juce::File& bundle, int position)
{
    juce::String error;
    ASSERT_TRUE (slot.loadFromPath (bundle.getFullPathName(), error, position)) << error;
    // A load that succeeds but leaves a message fails the test too.
    ASSERT_TRUE (error.isEmpty()) << error;
}
} // namespace slotfixture

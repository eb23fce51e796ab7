/*
 * Copies what a job needs to know about the slots into plain records, and answers how many of them
 * take part and which channel passes a run consists of.
 */
#include "tabs/VhRunSlot.h"

#include "core/VhSlotManager.h"

#include <algorithm>

std::vector<VhRunSlot> snapshotRunSlots (const VhSlotManager& slots)
{
    std::vector<VhRunSlot> result;
    for (const auto& slot : slots.slots)
    {
        VhRunSlot entry;
        entry.slot = slot.get();
        entry.displayName = slot->getDisplayName();
        entry.loaded = slot->memberCount() > 0;
        const auto* first = slot->firstPlugin();
        // Only the first plug-in of the chain decides this, and an empty slot never takes audio.
        entry.takesAudio = entry.loaded && first != nullptr && first->getTotalNumInputChannels() > 0;
        result.push_back (entry);
    }
    return result;
}

int countRunSlots (const std::vector<VhRunSlot>& slots, bool audioOnly)
{
    return (int) std::count_if (slots.begin(), slots.end(),
                                [audioOnly] (const VhRunSlot& s) { return audioOnly ? s.takesAudio : s.loaded; });
}

std::vector<int> channelPasses (int channelMode)
{
    // Pass 0 comes first, matching the label channelPassLabel gives it.
    if (channelMode == 4)
        return { 0, 1 };
    return { channelMode };
}

juce::String channelPassLabel (int pass)
{
    return pass == 0 ? "left channel" : "right channel";
}

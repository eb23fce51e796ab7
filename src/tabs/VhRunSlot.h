#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class VhPluginSlot;
class VhSlotManager;

/** What a measurement job knows about a slot. It is read on the message thread when the job
    starts, so the job never reads a chain that a drop may be changing meanwhile; the analyzers
    then reach the plug-in only under the slot lock. */
struct VhRunSlot
{
    VhPluginSlot* slot = nullptr;
    juce::String displayName;
    bool loaded = false;     // holds at least one plug-in
    bool takesAudio = false; // its first plug-in has at least one audio input channel
};

/** Slots A and B (as far as they exist), in order. Message thread. */
std::vector<VhRunSlot> snapshotRunSlots (const VhSlotManager& slots);

/** The loaded slots, or only those whose first plug-in takes audio. */
int countRunSlots (const std::vector<VhRunSlot>& slots, bool audioOnly);

/** The channel modes a run measures in turn: stereo (4) is a left pass, then a right pass. */
std::vector<int> channelPasses (int channelMode);

/** "left channel" for the first pass of a stereo run, "right channel" for the second. */
juce::String channelPassLabel (int pass);

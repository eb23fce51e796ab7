#pragma once

#include <juce_core/juce_core.h>

class VhPluginSlot;

/** Loads into copy, an empty slot, a second instance of source's one plug-in in the same settings,
    the way the software tests' child copy loads the plug-in it tests: made at source's rate and
    block size, given source's saved state, then prepared again at that rate and block size. For
    the message thread. False with the reason in error when source holds anything but one plug-in
    that plays (a chain, a bypassed member, an override) or no second instance came. */
bool vhLoadSlotCopy (VhPluginSlot& source, VhPluginSlot& copy, juce::String& error);

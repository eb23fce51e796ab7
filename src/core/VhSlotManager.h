#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/VhPluginSlot.h"

#include <functional>
#include <memory>
#include <vector>

/** Owns the VST3 format and the two slots, A (index 0) and B (index 1), and keeps the
    difference mode consistent: while it is on and both slots are loaded, slot A is measured
    as A minus B through a difference processor installed as A's override. */
class VhSlotManager
{
public:
    VhSlotManager();
    ~VhSlotManager();

    VhSlotManager (const VhSlotManager&) = delete;
    VhSlotManager& operator= (const VhSlotManager&) = delete;

    /** The slot at index, or nullptr when there is none (negative indices included). */
    VhPluginSlot* getSlot (int index) const;

    /** How many slots hold at least one plug-in. */
    int loadedSlotCount() const;

    /** Installs, renews or removes slot A's A-minus-B processor to match the mode and the
        slots' contents. Message thread. */
    void rebuildDifference();

    std::function<void()> onChange;
    bool differenceMode = false;
    juce::AudioPluginFormatManager formatManager;
    std::vector<std::unique_ptr<VhPluginSlot>> slots;
};

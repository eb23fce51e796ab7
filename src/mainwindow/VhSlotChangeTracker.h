#pragma once

#include "core/VhSlotManager.h"

#include <array>

/** What changed in the slots since the window last looked: each answer compares the slots with
    what the previous call of the same question saw. Message thread only. */
class VhSlotChangeTracker
{
public:
    /** True when no slot holds a plug-in now but some did at the last call. */
    bool everySlotEmptied (int loadedNow);
    /** True when slot A or B renders through other plug-in instances than at the last call, or
        when its first plug-in's editor was closed since: the user has probably turned the knobs. */
    bool pluginsChanged (const VhSlotManager& slots);
    /** True when any slot's chain (its instances, their bypass, A minus B) differs from the last call's. */
    bool chainChanged (const VhSlotManager& slots);

private:
    int loadedCount = 0;
    std::array<juce::String, 2> lastSlotIdentity; // what each slot renders through, at the last slot change
    std::array<bool, 2> lastEditorOpen { false, false };
    juce::String chainSignature;
};

#pragma once

#include "core/VhPluginSlot.h"

#include <thread>

// What a test asks of a slot's processors, each through a brief access of its own (tests run
// on one thread, so nothing can change the slot between the question and its use).
namespace slotprobe
{
/** What renders run: the override, else the chain, else the only member. */
inline juce::AudioPluginInstance* processor (VhPluginSlot& slot)
{
    return VhPluginSlot::Access (slot).processor();
}

/** The slot's own plug-ins, ignoring an override. */
inline juce::AudioPluginInstance* ownProcessor (VhPluginSlot& slot)
{
    return VhPluginSlot::Access (slot).ownProcessor();
}

/** The chain processor, or nullptr when the slot runs its only member directly. */
inline juce::AudioPluginInstance* chain (VhPluginSlot& slot)
{
    auto* own = ownProcessor (slot);
    return own != slot.firstPlugin() ? own : nullptr;
}

/** The A-minus-B processor standing in for the slot, or nullptr. */
inline juce::AudioPluginInstance* override (VhPluginSlot& slot)
{
    return slot.hasOverride() ? processor (slot) : nullptr;
}

/** True when another thread could take the slot lock at this moment. */
inline bool lockIsFree (VhPluginSlot& slot)
{
    bool free = false;
    std::thread ([&] { free = VhPluginSlot::Access (slot, std::try_to_lock).holdsLock(); }).join();
    return free;
}
} // namespace slotprobe

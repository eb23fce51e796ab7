/*
 * Builds the two slots and keeps slot A's difference processor in step with them through their
 * callbacks. Before either slot changes, onAboutToChange takes the processor off A; afterwards
 * onChange builds a new one if the mode and contents call for it. The processor is given pointers
 * to both slots' plug-ins and locks, so it must go before any of them does.
 */
#include "core/VhSlotManager.h"

#include "core/VhDifferenceProcessor.h"

VhSlotManager::VhSlotManager()
{
    formatManager.addFormat (new juce::VST3PluginFormat());

    for (int i = 0; i < 2; ++i)
    {
        auto slot = std::make_unique<VhPluginSlot> (formatManager, i);
        slot->onChange = [this]
        {
            // Rebuilding first means that a listener finds the difference already up to date.
            rebuildDifference();
            if (onChange)
                onChange();
        };
        slot->onAboutToChange = [this]
        {
            // The list can be empty here: slot A leaves it before being destroyed, and front()
            // would then be invalid.
            if (! slots.empty() && slots.front()->overrideProcessor != nullptr)
                slots.front()->setOverride (nullptr, {});
        };
        slots.push_back (std::move (slot));
    }
}

VhSlotManager::~VhSlotManager()
{
    // From the last slot to the first; each leaves the list before it is destroyed, so the
    // callbacks its clear still sends see only the slots that remain.
    while (! slots.empty())
    {
        // B goes first, and its callbacks can still reach A to take off the difference while B
        // exists.
        auto slot = std::move (slots.back());
        slots.pop_back();
        slot.reset();
    }
}

VhPluginSlot* VhSlotManager::getSlot (int index) const
{
    return index >= 0 && index < (int) slots.size() ? slots[(size_t) index].get() : nullptr;
}

int VhSlotManager::loadedSlotCount() const
{
    int loaded = 0;
    for (const auto& slot : slots)
        if (slot->memberCount() > 0)
            ++loaded;
    return loaded;
}

void VhSlotManager::rebuildDifference()
{
    // While the slots are being added or destroyed there are fewer than two, and slots[1] would
    // not exist.
    if (slots.size() != 2)
        return;

    auto& a = *slots[0];
    auto& b = *slots[1];

    if (differenceMode && a.memberCount() > 0 && b.memberCount() > 0
        && a.chainOrFirstPlugin() != nullptr && b.chainOrFirstPlugin() != nullptr)
    {
        // The old difference still points at the plug-ins it was built with, so it is replaced
        // even when one is installed.
        a.setOverride (nullptr, {});
        const auto name = "A-B  " + a.getDisplayName() + "  minus  " + b.getDisplayName();

        auto difference = std::make_unique<VhDifferenceProcessor> (a.chainOrFirstPlugin(), b.chainOrFirstPlugin(),
                                                                   &a.lock, &b.lock, name);
        // The mode, layout and preparation are settled before setOverride takes the processor;
        // after the move, `difference` is null.
        difference->setNonRealtime (a.nonRealtime);
        difference->setPlayConfigDetails (2, 2, a.sampleRate, a.blockSize);
        difference->prepareToPlay (a.sampleRate, a.blockSize);
        a.setOverride (std::move (difference), name);
    }
    else if (a.overrideProcessor != nullptr)
    {
        a.setOverride (nullptr, {});
    }
}

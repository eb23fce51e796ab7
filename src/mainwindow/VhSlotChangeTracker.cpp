/*
 * Finds changes by condensing the slots into text and comparing it with the text kept from the
 * previous call. Each query stores the present state before it returns, so a change is reported
 * once. The three queries keep separate fields, so asking one does not use up the change another
 * has yet to report.
 */
#include "mainwindow/VhSlotChangeTracker.h"

namespace
{
juce::String hexAddress (const void* p)
{
    return juce::String::toHexString ((juce::int64) (juce::pointer_sized_uint) p);
}

// What a slot renders through, told by its member instances and whether an override (A minus B)
// stands in for them: empty for an empty slot. Read without the slot lock, which a running
// measurement holds; a bypass change keeps it.
juce::String identityOf (const VhPluginSlot& slot)
{
    juce::String text;
    for (const auto& member : slot.members())
        text << (text.isEmpty() ? "" : ",") << hexAddress (member.instance.get());
    if (text.isNotEmpty() && slot.hasOverride())
        text << "-d";
    return text;
}

// Unlike identityOf, this marks bypass too. Slot 0 with members at 1a0 and 2b0, the second
// bypassed, gives "0:1a0,2b0,1a0,2b0b;".
juce::String signatureOf (const VhSlotManager& slots)
{
    juce::String text;
    for (const auto& slot : slots.slots)
    {
        text << slot->index << ":" << identityOf (*slot);
        for (int i = 0; i < slot->memberCount(); ++i)
        {
            text << "," << hexAddress (slot->members()[(size_t) i].instance.get());
            if (slot->isMemberBypassed (i))
                text << "b";
        }
        text << ";";
    }
    return text;
}
} // namespace

bool VhSlotChangeTracker::everySlotEmptied (int loadedNow)
{
    const bool emptied = loadedNow == 0 && loadedCount > 0;
    loadedCount = loadedNow;
    return emptied;
}

bool VhSlotChangeTracker::pluginsChanged (const VhSlotManager& slots)
{
    bool changed = false;
    for (int i = 0; i < 2; ++i)
    {
        const auto* slot = slots.getSlot (i);
        const auto identity = slot != nullptr ? identityOf (*slot) : juce::String();
        // Emptying a slot is no change here, but the empty identity is stored, so whatever is
        // loaded next counts as one.
        if (identity.isNotEmpty() && identity != lastSlotIdentity[(size_t) i])
            changed = true;
        lastSlotIdentity[(size_t) i] = identity;
    }
    for (int i = 0; i < 2; ++i)
    {
        const auto* slot = slots.getSlot (i);
        const bool open = slot != nullptr && slot->memberCount() > 0 && slot->isMemberEditorOpen (0);
        // An editor that went away along with its plug-in does not count, hence the check that the
        // slot still has a member.
        if (! changed && lastEditorOpen[(size_t) i] && ! open && slot != nullptr && slot->memberCount() > 0)
            changed = true;
        lastEditorOpen[(size_t) i] = open;
    }
    return changed;
}

bool VhSlotChangeTracker::chainChanged (const VhSlotManager& slots)
{
    // The stored signature starts out empty, so the first call answers true as soon as there is a
    // slot.
    auto signature = signatureOf (slots);
    const bool changed = signature != chainSignature;
    chainSignature = std::move (signature);
    return changed;
}

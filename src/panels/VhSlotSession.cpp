/*
 * Writes each slot's plug-in chain into the settings and rebuilds the chains from them. The first
 * member of a chain lives under the slot's own path and state keys, later members under numbered
 * chain keys, and the stored count tells the restore how many numbers to look up. Both directions
 * build keys from the slot's index, so they must agree on the key texts. A flag written to disk
 * before loading and cleared after it tells the next start whether a restore ran to its end.
 */
#include "panels/VhSlotStrip.h"

#include "panels/VhMessage.h"

namespace
{
juce::String chainKey (int slot, const juce::String& rest)
{
    // For slot 2, the rest "1.path" gives "slot2.chain.1.path".
    return "slot" + juce::String (slot) + ".chain." + rest;
}

juce::String stateText (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state.toBase64Encoding();
}

/** Hands a stored state text to the plug-in when it decodes to a non-empty block. */
void applyStateText (juce::AudioPluginInstance& plugin, const juce::String& text)
{
    juce::MemoryBlock state;
    if (text.isNotEmpty() && state.fromBase64Encoding (text) && state.getSize() > 0)
        plugin.setStateInformation (state.getData(), (int) state.getSize());
}

bool namesExisting (const juce::String& path)
{
    // The absolute-path test comes first because a member may be known by an identifier that is no
    // path, and juce::File expects a full path. Files and folders both count as existing, which
    // matters for plug-ins that are bundles.
    return juce::File::isAbsolutePath (path) && juce::File (path).exists();
}

/** Where a member is found again: its own path when that still exists, else its identifier. */
juce::String memberPath (const VhPluginSlot::Member& member)
{
    return member.path.isNotEmpty() && namesExisting (member.path) ? member.path : member.description.fileOrIdentifier;
}

const juce::PluginDescription* findKnown (const std::vector<juce::PluginDescription>& known, const juce::String& path)
{
    // The result points into the caller's vector, so it must not be used after that vector is
    // changed or destroyed.
    for (const auto& description : known)
        if (description.fileOrIdentifier == path)
            return &description;
    return nullptr;
}
} // namespace

void VhSlotStrip::saveSlotSession()
{
    auto& file = *settings.file;
    for (size_t n = 0; n < cards.size(); ++n)
    {
        auto& slot = cards[n]->getSlot();
        const int N = slot.index;
        const int count = slot.memberCount();
        // The count is written even for an empty slot, so a shorter chain is not read back with
        // leftover members from a longer one.
        file.setValue (chainKey (N, "n"), count);
        if (count == 0)
            continue;

        const auto& members = slot.members();
        if (auto* first = members[0].instance.get())
        {
            juce::MemoryBlock state;
            first->getStateInformation (state);
            if (state.getSize() > 0)
                settings.saveSlotState (N, state);
        }
        // The first member may have changed since the slot was loaded (removed, moved): the path
        // follows it, so the next start loads the plug-in the state belongs to.
        file.setValue (slotPathKey (N), memberPath (members[0]));
        file.setValue (chainKey (N, "0.bypass"), members[0].bypassed);

        for (int i = 1; i < count; ++i)
        {
            const auto& member = members[(size_t) i];
            file.setValue (chainKey (N, juce::String (i) + ".path"), memberPath (member));
            // "0." is JUCE's Base64 text for a block of zero bytes. applyStateText skips such a
            // block, so a member saved without an instance comes back with the plug-in's own
            // defaults.
            file.setValue (chainKey (N, juce::String (i) + ".state"),
                           member.instance != nullptr ? stateText (*member.instance) : juce::String ("0."));
            file.setValue (chainKey (N, juce::String (i) + ".bypass"), member.bypassed);
        }
    }
}

void VhSlotStrip::restoreSlotSession()
{
    auto& file = *settings.file;
    // A flag still set here means the previous restore never reached its last lines. The slots are
    // forgotten and the flag is cleared, so the start after this one takes the normal path again.
    if (file.getBoolValue ("restore.inProgress", false))
    {
        for (auto& card : cards)
            settings.forgetSlot (card->getSlot().index);
        file.setValue ("restore.inProgress", false);
        settings.saveNowIfNeeded();
        if (! cards.empty())
            cards.front()->onMessage ("Session not restored",
                                      "A plugin crashed KELDARA while the last session was loading. The slots were "
                                      "cleared - reload plugins manually.",
                                      true);
        return;
    }

    file.setValue ("restore.inProgress", true);
    // The flag has to be on disk before the first plug-in loads: if loading ends the process, a
    // value held only in memory would be lost with it.
    file.save();

    for (auto& card : cards)
    {
        auto& slot = card->getSlot();
        const int N = slot.index;
        const auto path = file.getValue (slotPathKey (N));
        if (path.isEmpty())
            continue;

        // This snapshot stays alive for the whole pass over the slot, because findKnown returns
        // pointers into it. Without a scanner it is empty, and only paths that exist on disk can
        // be loaded.
        const auto known = scanner != nullptr ? scanner->getSnapshot() : std::vector<juce::PluginDescription>();
        if (namesExisting (path))
            card->loadFromFile (juce::File (path), false);
        else if (const auto* description = findKnown (known, path))
            card->loadFromDescription (*description);
        else
            continue;

        if (slot.memberCount() > 0)
            applyStateText (*slot.members()[0].instance, file.getValue (slotStateKey (N)));

        // The default of 1 covers settings that hold a slot path but no chain count: the first
        // plug-in loads and the loop below does nothing.
        const int count = file.getIntValue (chainKey (N, "n"), 1);
        for (int i = 1; i < count && slot.memberCount() > 0; ++i)
        {
            const auto memberPathText = file.getValue (chainKey (N, juce::String (i) + ".path"));
            if (memberPathText.isEmpty())
                continue;
            juce::String error;
            bool loaded = false;
            if (namesExisting (memberPathText))
                loaded = slot.loadFromPath (memberPathText, error, slot.memberCount());
            else if (const auto* description = findKnown (known, memberPathText))
                loaded = slot.loadFromDescription (*description, error, slot.memberCount());
            if (! loaded)
                continue;
            // A member that fails to load leaves no gap, so the position in the slot can differ
            // from the stored number. If member 1 of three fails, member 2 lands at position 1 but
            // still takes its state and bypass flag from the keys numbered 2.
            const int last = slot.memberCount() - 1;
            applyStateText (*slot.members()[(size_t) last].instance, file.getValue (chainKey (N, juce::String (i) + ".state")));
            slot.setBypassed (last, file.getBoolValue (chainKey (N, juce::String (i) + ".bypass"), false));
        }
        if (slot.memberCount() > 0)
            slot.setBypassed (0, file.getBoolValue (chainKey (N, "0.bypass"), false));
    }

    file.setValue ("restore.inProgress", false);
    file.save();
}

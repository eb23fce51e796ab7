/*
 * Makes the copy in two phases: it first reads the description, state, rate, block size and
 * realtime mode while an Access to the source exists, then builds the copy from those values
 * alone. The inner scopes matter, as they end the Access and each call mark before the next step
 * begins.
 */
#include "core/VhSlotCopy.h"

#include "core/VhPluginCallWatch.h"
#include "core/VhPluginSlot.h"

bool vhLoadSlotCopy (VhPluginSlot& source, VhPluginSlot& copy, juce::String& error)
{
    juce::PluginDescription description;
    juce::MemoryBlock state;
    double sampleRate = 0.0;
    int blockSize = 0;
    bool nonRealtime = false;
    {
        const VhPluginSlot::Access access (source);
        const auto& members = source.members();
        // The size test comes first, so front() is never called on an empty list.
        if (members.size() != 1 || members.front().instance == nullptr || members.front().bypassed || source.hasOverride())
        {
            error = "only a single plug-in that plays has a copy";
            return false;
        }
        auto& plugin = *members.front().instance;
        description = members.front().description;
        sampleRate = access.sampleRate();
        blockSize = access.blockSize();
        nonRealtime = access.isNonRealtime();
        const VhPluginCallWatch::Mark mark ("getStateInformation", plugin);
        plugin.getStateInformation (state);
    }

    copy.prepare (sampleRate, blockSize);
    {
        const VhPluginCallWatch::Mark mark ("loading", description.name);
        if (! copy.loadFromDescription (description, error, -1))
            return false;
    }
    // With no saved bytes, the copy keeps the state it was loaded with.
    if (state.getSize() > 0)
    {
        auto& plugin = *copy.firstPlugin();
        const VhPluginCallWatch::Mark mark ("setStateInformation", plugin);
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }
    // The temporary Access ends with this statement, before the last prepare, which then runs with
    // the realtime mode already set.
    VhPluginSlot::Access (copy).setNonRealtime (nonRealtime);
    const VhPluginCallWatch::Mark mark ("prepareToPlay", copy.getDisplayName());
    copy.prepare (sampleRate, blockSize);
    return true;
}

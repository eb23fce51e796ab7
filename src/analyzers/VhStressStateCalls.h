#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A state save handed to the message thread. */
struct VhStateSave
{
    bool ran = false;          // finished within the time-out
    juce::MemoryBlock block;   // what it saved, when it ran
};

// The plug-in's state calls belong to the message thread. A call that outlives its time-out
// counts as failed, but it still runs inside the plug-in: these return only once it has ended, so
// no render of the caller's ever meets it.

VhStateSave vhSaveStateOnMessageThread (juce::AudioPluginInstance& plugin, int timeoutMs);

/** True when the load finished within the time-out. */
bool vhLoadStateOnMessageThread (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state, int timeoutMs);

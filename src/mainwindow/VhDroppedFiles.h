#pragma once

#include <juce_core/juce_core.h>

/** A VST3 or AudioUnit bundle, by its ending, in any letter case. */
bool isPluginFile (const juce::String& path);

/** A file of a kind YOUR AUDIO reads, by the extension of its name (a dot in a folder name is no
    extension), in any letter case. */
bool isAudioFile (const juce::String& path);

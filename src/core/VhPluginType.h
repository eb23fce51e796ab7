#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The kind of processor a plug-in is, as the checkup plans its measurements. Stored and passed
    as a plain integer; any value outside 1..8 reads as General. */
struct VhPluginType
{
    enum : int
    {
        General = 0,
        Clipper = 1,
        Saturator = 2,
        Limiter = 3,
        Compressor = 4,
        EQ = 5,
        ResonanceSuppressor = 6,
        ReverbDelay = 7,
        PitchCorrection = 8
    };
};

/** "General", "Clipper", ... "Pitch correction"; anything unknown reads "General". */
juce::String pluginTypeName (int type);

/** The type for a word typed on the command line ("lim", "Compressor", "rev", ...), by prefix;
    a word that matches no prefix ("auto", "general", "") gives General. */
int parsePluginType (const juce::String& word);

/** Suggests a type from the plug-in's name and the names of its controls. */
int detectPluginType (juce::AudioProcessor& plugin);

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// How the program reads a hosted plug-in's parameters when it looks for controls by name.

/** The parameter's name as the program matches it (at most 64 characters). */
juce::String parameterName (const juce::AudioProcessorParameter& parameter);

/** A switch reports itself as boolean or has exactly two steps. */
bool isSwitchParameter (const juce::AudioProcessorParameter& parameter);

/** The host's own parameters (channel balance, signal path, emulated MIDI controllers), which are
    never taken for one of the plug-in's controls. */
bool isHostParameter (const juce::AudioProcessorParameter& parameter);

/** The text the parameter shows for a normalised value (at most 64 characters). */
juce::String parameterValueText (const juce::AudioProcessorParameter& parameter, float value);

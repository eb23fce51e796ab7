#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Finders for the few controls the follow-up checks move: a dry/wet mix, a linear-phase switch or
// mode, and a continuous phase-processing amount. The pointers belong to the plug-in and stay
// valid only while it is loaded.

/** A control that selects linear phase, with the values that switch it on and off. */
struct VhPhaseModeControl
{
    juce::AudioProcessorParameter* parameter = nullptr;
    float linearValue = 1.0f;
    float otherValue = 0.0f;
};

/** The dry/wet control (the shortest-named candidate), or nullptr. */
juce::AudioProcessorParameter* findMixControl (juce::AudioProcessor& plugin);

/** A linear-phase switch, or a phase/mode choice that offers a linear setting. */
VhPhaseModeControl findPhaseModeControl (juce::AudioProcessor& plugin);

/** A continuous phase-processing control whose value reads as a plain number, or nullptr. */
juce::AudioProcessorParameter* findPhaseProcessingControl (juce::AudioProcessor& plugin);

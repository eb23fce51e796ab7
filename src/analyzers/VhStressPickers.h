#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's continuous controls worth moving, in the order of getParameters: list is cleared
    and filled with the automatable ones followed by the non-automatable ones; automatableCount
    (when given) receives the number of automatable ones, so positions at or past it are internal
    controls. Skipped: the bypass, the host's own parameters, the plug-in's outputs (what it marks
    read-only, its meters), stepped ones (128 steps or fewer),
    non-automatable ones whose last word names a mode or a switch, and those whose texts show
    fewer than five distinct values or a whole-number range of 16 or less. Returns list. */
juce::Array<juce::AudioProcessorParameter*>& pickKnobsToTest (juce::Array<juce::AudioProcessorParameter*>& list,
                                                             juce::AudioPluginInstance& instance,
                                                             int* automatableCount = nullptr);

/** Up to 8 automatable on/off switches (boolean or two steps), in order, apart from the bypass, the
    host's own parameters and those whose name mentions solo, mute, bypass or delta. */
juce::Array<juce::AudioProcessorParameter*> pickSwitchesToTest (juce::AudioPluginInstance& instance);

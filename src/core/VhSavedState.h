#pragma once

#include <juce_core/juce_core.h>

/** True when a state block from getStateInformation carries none of the plug-in's own data. A
    hosted VST3 plug-in's block is the host's XML frame around the component's and the controller's
    streams, and a plug-in built with JUCE appends its wrapper's private trailer (bypass, program)
    to the component stream; neither is the plug-in's own state, so both are looked through. */
bool vhSavedStateIsEmpty (const juce::MemoryBlock& state);

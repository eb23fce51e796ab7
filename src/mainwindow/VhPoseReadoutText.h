#pragma once

#include <juce_core/juce_core.h>

/** The line a scripted screenshot prints when the shown tab has no readout of that label: it names
    the labels there are, each once, in the order given. Ends with a line break. */
juce::String poseNoReadoutLine (const juce::String& label, const juce::StringArray& targetLabels);

#pragma once

#include <juce_core/juce_core.h>

/** The sentence that tells what the chart shows for a readout's label (the markers ringed while its
    explanation is open, or where to look instead); empty for labels without one. */
juce::String ringedExplanation (const juce::String& label);

/** Said instead of a ringed-marker sentence when the chart has no ringed marker. */
juce::String nothingRingedSentence();

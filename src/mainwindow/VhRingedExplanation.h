#pragma once

#include <juce_core/juce_core.h>

/** The sentence that tells what the chart shows for a readout's label (the markers ringed while its
    explanation is open, or where to look instead); empty for labels without one. */
juce::String ringedExplanation (const juce::String& label);

/** The sentence an explanation card ends with: the label's sentence, or, when that speaks of
    ringed markers and the chart has none ringed, the sentence that nothing rose far enough to mark. */
juce::String explanationSentence (const juce::String& label, bool chartHasRingedMarker);

#pragma once

#include <juce_graphics/juce_graphics.h>

/** One clickable readout of a measuring tab, registered by the painter that drew it: a click on
    its area opens the explanation card for it. */
struct VhExplainTarget
{
    juce::Rectangle<float> area;  // in the main component's coordinates
    juce::String title;           // the readout's label ("THD dB", "KNEE", "VERDICT" ...)
    juce::String value;           // the value text; for a verdict its headline and detail
    juce::String detail;
    int grade = 0;                // 0 none, 1 good, 2 ok, 3 warn, 4 bad
    int slot = -1;                // 0 A, 1 B, negative for none or A minus B
    juce::StringArray problems;   // a verdict's; empty for metrics
    juce::StringArray notes;
};

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The number texts of the metrics strip that the verdict texts do not already give. The strip
// also writes formatFixed (signal), percentOrTiny, wholeText (verdicts) and sweepPointText.

/** "-" when x is infinite or NaN, else x with two decimals and " s". */
juce::String metricSeconds (double x);

/** A change in dB with one decimal and its sign: "+" from 0.05 dB up ("+1.2 dB", "-3.2 dB");
    a change below 0.05 dB either way reads "0.0 dB". */
juce::String metricSignedDb (double x);

/** "a -> b unit" with one decimal each; no trailing blank when the unit is empty. */
juce::String metricArrow (double from, double to, const juce::String& unit);

/** A delay in samples as milliseconds at the rate, one decimal and " ms". */
juce::String metricMs (double samples, double sampleRate);

/** Index of the entry nearest to the target (the first of equally near ones); 0 when the list
    has fewer than two entries. */
size_t nearestIndex (const std::vector<float>& values, double target);

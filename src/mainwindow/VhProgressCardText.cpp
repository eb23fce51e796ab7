/*
 * Formats the card's numbers; a progress of 0.426 reads "43 %".
 */
#include "mainwindow/VhProgressCardText.h"

juce::String progressPercentText (double progress)
{
    return juce::String (juce::roundToInt (100.0 * progress)) + " %";
}

juce::String progressTimeText (double secondsSinceStart, int stageCounter, int stageTotal)
{
    // The cast drops the fraction, so 12.9 s in stage 2 of 5 reads "2 of 5 - 12 s".
    auto text = juce::String ((juce::int64) std::max (secondsSinceStart, 0.0)) + " s";
    if (stageTotal > 1)
        text = juce::String (std::min (stageCounter, stageTotal)) + " of " + juce::String (stageTotal) + " - " + text;
    return text;
}

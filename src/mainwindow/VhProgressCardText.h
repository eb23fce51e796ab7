#pragma once

#include <juce_core/juce_core.h>

/** The progress card's percent: 100 x progress rounded, then " %". */
juce::String progressPercentText (double progress);

/** The progress card's time line: whole seconds since the job began, then " s"; with more than one
    stage it starts with "k of n - " (k never above n). */
juce::String progressTimeText (double secondsSinceStart, int stageCounter, int stageTotal);

#pragma once

#include <juce_core/juce_core.h>

/** The report's title and the instructions for the assistant that reads it; ends with an empty line. */
juce::String reportTaskText();

/** The guide to the program's numbers and thresholds; ends with an empty line. */
juce::String reportReadingGuideText();

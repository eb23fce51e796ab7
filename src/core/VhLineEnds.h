#pragma once

#include <juce_core/juce_core.h>

/** The text with CR LF line ends, as the exported text files carry them: every lone line feed
    becomes CR LF, pairs already there stay as they are, and nothing else changes. One pass, so a
    large export (a chart's JSON holds a line per number) costs no more than copying it. */
juce::String withCrLfLineEnds (const juce::String& text);

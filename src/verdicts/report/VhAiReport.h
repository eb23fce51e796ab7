#pragma once

#include "verdicts/VhReportRecords.h"

/** The markdown measurement report of everything measured for the plug-ins of the input, written
    to be pasted into an AI assistant with the instructions it needs. Lines end with a single line
    feed; writers of files convert them. Reads the input's lists during the call only; the only
    other thing it reads is the clock, for the date of the setup line. */
juce::String buildAiReport (const VhReportInput& input);

#pragma once

#include <juce_core/juce_core.h>

/** The system's words for an errno value as they follow a message of ours: "no space left on
    device", "file too large", "permission denied". */
juce::String vhSystemReason (int errnoValue);

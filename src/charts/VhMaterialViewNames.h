#pragma once

#include <juce_core/juce_core.h>

/** The name of a YOUR AUDIO view: 0 (and any value not listed) "before / after", 1 "overlaid",
    2 "what it added", 3 "tone change", 4 "pitch", 5 "spectrum". */
juce::String viewModeName (int mode);

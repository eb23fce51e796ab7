#pragma once

#include "charts/VhTabModes.h"

#include <juce_core/juce_core.h>

/** The name of a YOUR AUDIO view: "before / after" (also for a view out of the enum's range),
    "overlaid", "what it added", "tone change", "pitch", "spectrum". */
juce::String viewModeName (VhAudioView view);

#pragma once

#include <juce_core/juce_core.h>

/** The icon of a measuring tab (0 FREQUENCY ... 9 YOUR AUDIO; other values are clamped into it). */
juce::String tabIconName (int tab);

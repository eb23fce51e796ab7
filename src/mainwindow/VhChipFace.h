#pragma once

#include "tabs/VhChip.h"

#include <juce_graphics/juce_graphics.h>

/** How a chip looks this paint. */
struct VhChipLook
{
    bool open = false;    // its picker is up
    bool hovered = false;
    bool stacked = false; // label above value instead of beside it
};

/** Draws a setting chip: the pill, the caret of a picker chip, the label and the value (or the
    locked text, faded). */
void drawChipFace (juce::Graphics& g, const VhChip& chip, juce::Rectangle<float> area, VhChipLook look);

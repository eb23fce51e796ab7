#pragma once

#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

#include <juce_graphics/juce_graphics.h>

/** Tracked text in the house font of the given size and weight, in the given colour. */
inline void drawTracked (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float size, int weight,
                         float spacing, juce::Colour colour, juce::Justification justification = juce::Justification::centred)
{
    g.setColour (colour);
    g.setFont (ZuFonts::font (size, weight));
    ZuHouseTheme::drawTrackedText (g, text, area, justification, spacing);
}

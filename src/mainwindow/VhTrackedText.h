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

/** The width of text in the bold house font (at least 12 high) with extra letter spacing. */
float trackedTextWidth (const juce::String& text, float size, float spacing);

/** Tracked bold text that fits the width: the spacing narrows first, then the weight drops. */
void drawFittedLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, float size, float spacing);

#pragma once

#include "tabs/VhFindingsContent.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The column of result cards shared by the SOFTWARE and STRESS pages, and the glossary card that
// says what each of their tests does.

/** The cards of n results in the chart frame: a column 18 px in from the sides and 14 px from
    the top and bottom, cards at most 400 high with 10 px between them. */
struct VhCardColumn
{
    std::vector<juce::Rectangle<float>> cards;
    juce::Rectangle<float> rest; // the column below the last card
};
VhCardColumn resultCardColumn (juce::Rectangle<float> chartFrame, int count);

/** Where a card's rows go: its face inset 18 px at the sides and 14 px at top and bottom. */
juce::Rectangle<float> cardContent (juce::Rectangle<float> card);

/** Draws the glossary card of `count` entries at the top of the area and takes it off the area. */
void paintTestGlossary (juce::Graphics& g, juce::Rectangle<float>& area, const VhGlossaryEntry* table, int count);

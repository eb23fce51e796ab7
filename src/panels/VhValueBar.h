#pragma once

#include <juce_graphics/juce_graphics.h>

// How a parameter's value is drawn in the parameter deck's rows.

/** A plain number from a plug-in's value text, tidied to at most two decimals without trailing
    zeros ("2.50" -> "2.5", "0.000001" -> "0"); any other text (with a unit, a word) unchanged. */
juce::String formatValueText (const juce::String& text);

/** One value bar: name at the left, value text at the right, the normalised value as a fill in
    the colour, and an outline while hovered (hover 0..1). */
void paintValueBar (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& name,
                    const juce::String& valueText, float fraction, juce::Colour colour, float hover);

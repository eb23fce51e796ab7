#pragma once

#include <juce_graphics/juce_graphics.h>

/** The dashed drop box with its plus sign, title and subtitle. */
void drawDropZone (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& title, const juce::String& subtitle);

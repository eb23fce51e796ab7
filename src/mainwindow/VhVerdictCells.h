#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The cells of the verdict box, left to right 8 pixels apart, each as tall as the box. While the
    live badge stands at the box's right end, 92 pixels there stay free. */
std::vector<juce::Rectangle<float>> verdictCellAreas (juce::Rectangle<float> box, int count, bool keepLiveBadgeFree);

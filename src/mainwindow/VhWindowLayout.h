#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the window's parts lie, as resized() lays them out. */
struct VhWindowLayout
{
    juce::Rectangle<int> topArea;    // the header and the slot strip
    juce::Rectangle<int> chipBand;   // the band along the foot with the chips and the action bar
    juce::Rectangle<int> railColumn; // the rail of tab groups
    juce::Rectangle<int> chartFrame; // the chart, its readouts or a page
};

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** How a child of the window offers the tip of what the pointer is over: the tip's id, its title
    and text, the area it points at and the pointer, in the window's coordinates, and whether it
    opens beside the area. No id and no pointer: nothing with a tip is hovered any more. */
using VhTipOffer = std::function<void (const juce::String& tipId, const juce::String& text, const juce::String& detail,
                                       juce::Rectangle<float> area, juce::Point<float> pointer, bool beside)>;

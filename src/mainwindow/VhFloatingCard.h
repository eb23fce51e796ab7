#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where a floating card of the given size opens next to its anchor inside a component: below the
    anchor, or above it when it would end too low, and always kept 8 pixels inside the edges. */
juce::Point<float> floatingCardOrigin (juce::Rectangle<float> anchor, float width, float height,
                                       float componentWidth, float componentHeight);

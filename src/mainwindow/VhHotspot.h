#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One clickable element a page painter drew: its area in the main component's coordinates and
    the action code a click on it runs. */
struct VhHotspot
{
    juce::Rectangle<float> area;
    int action = 0;
};

/** The element a click at the point goes to: the first registered one whose area holds it (left
    and top edges inside, right and bottom edges outside), or -1. */
inline int clickedHotspot (const std::vector<VhHotspot>& hotspots, juce::Point<float> point)
{
    for (size_t i = 0; i < hotspots.size(); ++i)
        if (hotspots[i].area.contains (point))
            return (int) i;
    return -1;
}

/** The element the pointer hovers: the last registered one whose area holds the point, or -1, so
    that an element drawn over another shows the hover. */
inline int hoveredHotspotAt (const std::vector<VhHotspot>& hotspots, juce::Point<float> point)
{
    for (auto i = (int) hotspots.size() - 1; i >= 0; --i)
        if (hotspots[(size_t) i].area.contains (point))
            return i;
    return -1;
}

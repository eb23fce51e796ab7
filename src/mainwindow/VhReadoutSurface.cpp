/*
 * Connects readouts to the pointer handling of the base class. The areas are returned one per
 * readout in the same order, so an element index is also an index into the stored readouts.
 */
#include "mainwindow/VhReadoutSurface.h"

std::vector<juce::Rectangle<float>> VhReadoutSurface::layOut (juce::Rectangle<float> areaInParent)
{
    laidOutReadouts = layOutReadouts (areaInParent);
    std::vector<juce::Rectangle<float>> readoutAreas;
    for (const auto& readout : laidOutReadouts)
        readoutAreas.push_back (readout.area);
    return readoutAreas;
}

const VhExplainTarget* VhReadoutSurface::readoutAt (juce::Point<float> pointInParent) const
{
    const auto index = elementAt (pointInParent);
    // The pointer leads into the stored list, so it is valid only until the next layout replaces
    // that list.
    return index >= 0 ? &laidOutReadouts[(size_t) index] : nullptr;
}

void VhReadoutSurface::elementClicked (int index)
{
    if (onReadoutClicked == nullptr)
        return;
    const auto clicked = laidOutReadouts[(size_t) index]; // the click may lay the content out again
    onReadoutClicked (clicked);
}

void VhReadoutSurface::pointerOverElement (int index, juce::Point<float> pointInParent)
{
    if (onReadoutHovered != nullptr)
        onReadoutHovered (index >= 0 ? &laidOutReadouts[(size_t) index] : nullptr, pointInParent);
}

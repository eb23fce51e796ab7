/*
 * Passes clicks and pointer moves on a page's laid-out elements to the page's owner, a click as
 * the element's action code.
 */
#include "mainwindow/VhActionPage.h"

std::vector<juce::Rectangle<float>> VhActionPage::elementBoxes() const
{
    std::vector<juce::Rectangle<float>> boxes;
    for (const auto& element : elements)
        boxes.push_back (element.area);
    return boxes;
}

int VhActionPage::elementLitAt (juce::Point<float> pointInParent) const
{
    return hoveredHotspotAt (elements, pointInParent);
}

void VhActionPage::elementClicked (int index)
{
    if (onAction != nullptr)
        onAction (elements[(size_t) index].action);
}

void VhActionPage::pointerOverElement (int, juce::Point<float> pointInParent)
{
    if (onPointerOver != nullptr)
        onPointerOver (pointInParent);
}

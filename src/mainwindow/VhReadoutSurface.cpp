#include "mainwindow/VhReadoutSurface.h"

#include <utility>

VhReadoutSurface::VhReadoutSurface (const juce::String& componentId)
{
    setComponentID (componentId);
    // The window keeps the keyboard: its shortcuts work whichever readout was clicked last.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VhReadoutSurface::setArea (juce::Rectangle<float> areaInParent)
{
    surfaceArea = areaInParent;
    setBounds (surfaceArea.getSmallestIntegerContainer().expanded (overhang));
    relayout();
}

void VhReadoutSurface::relayout()
{
    laidOutReadouts = layOut (surfaceArea);
    updateHovered();
}

void VhReadoutSurface::updateHovered()
{
    const auto before = hoveredIndex;
    hoveredIndex = pointerAt.has_value() ? indexAt (*pointerAt) : -1;
    if (hoveredIndex != before)
    {
        repaintReadout (before);
        repaintReadout (hoveredIndex);
    }
}

const VhExplainTarget* VhReadoutSurface::readoutAt (juce::Point<float> pointInParent) const
{
    const auto index = indexAt (pointInParent);
    return index >= 0 ? &laidOutReadouts[(size_t) index] : nullptr;
}

int VhReadoutSurface::indexAt (juce::Point<float> pointInParent) const
{
    for (size_t i = 0; i < laidOutReadouts.size(); ++i)
        if (laidOutReadouts[i].area.contains (pointInParent))
            return (int) i;
    return -1;
}

bool VhReadoutSurface::pointerIn (juce::Rectangle<float> areaInParent) const
{
    return pointerAt.has_value() && areaInParent.contains (*pointerAt);
}

juce::Point<float> VhReadoutSurface::inParent (const juce::MouseEvent& event) const
{
    return event.position + getPosition().toFloat();
}

bool VhReadoutSurface::hitTest (int x, int y)
{
    return indexAt (juce::Point<float> ((float) x, (float) y) + getPosition().toFloat()) >= 0;
}

void VhReadoutSurface::paint (juce::Graphics& g)
{
    g.setOrigin (-getPosition());
    paintContent (g);
}

void VhReadoutSurface::repaintReadout (int index)
{
    // A lit readout's edge pixels are blended a little beyond its area.
    if (index >= 0 && index < (int) laidOutReadouts.size())
        repaint (laidOutReadouts[(size_t) index].area.getSmallestIntegerContainer().expanded (4) - getPosition());
}

void VhReadoutSurface::trackPointer (std::optional<juce::Point<float>> position)
{
    pointerAt = position;
    updateHovered();
    if (onReadoutHovered != nullptr && pointerAt.has_value())
        onReadoutHovered (hoveredIndex >= 0 ? &laidOutReadouts[(size_t) hoveredIndex] : nullptr, *pointerAt);
}

void VhReadoutSurface::mouseEnter (const juce::MouseEvent& event)
{
    trackPointer (inParent (event));
}

void VhReadoutSurface::mouseMove (const juce::MouseEvent& event)
{
    trackPointer (inParent (event));
}

void VhReadoutSurface::mouseExit (const juce::MouseEvent&)
{
    trackPointer (std::nullopt);
}

void VhReadoutSurface::mouseDown (const juce::MouseEvent& event)
{
    pressed = indexAt (inParent (event));
}

void VhReadoutSurface::mouseUp (const juce::MouseEvent& event)
{
    // A press dragged off its readout and let go elsewhere is no click.
    const auto index = std::exchange (pressed, -1);
    if (index < 0 || index != indexAt (inParent (event)) || onReadoutClicked == nullptr)
        return;
    const auto clicked = laidOutReadouts[(size_t) index]; // the click may lay the content out again
    onReadoutClicked (clicked);
}

/*
 * Keeps the element areas that a derived class lays out and turns mouse events into lighting and
 * clicks on them. Areas, pointer and drawing share the parent's coordinates, so events are shifted
 * on the way in and the graphics origin on the way out. A new layout or pointer position leads to
 * updateLit, which repaints just the elements whose lighting changed.
 */
#include "mainwindow/VhPointerSurface.h"

#include <utility>

VhPointerSurface::VhPointerSurface (const juce::String& componentId)
{
    setComponentID (componentId);
    // The window keeps the keyboard: its shortcuts work whichever element was clicked last.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VhPointerSurface::setArea (juce::Rectangle<float> areaInParent)
{
    surfaceArea = areaInParent;
    // The bounds exceed the area by the overhang so that drawing past its edge is not clipped: an
    // area from x 10 to 50 gets bounds from 2 to 58.
    setBounds (surfaceArea.getSmallestIntegerContainer().expanded (overhang));
    relayout();
}

void VhPointerSurface::relayout()
{
    areas = layOut (surfaceArea);
    // A new layout can put another element under a pointer that has not moved.
    updateLit();
}

void VhPointerSurface::updateLit()
{
    const auto before = litIndex;
    litIndex = pointerAt.has_value() ? elementLitAt (*pointerAt) : -1;
    if (litIndex != before)
    {
        // Either index may be -1, and after a new layout the old one may lie past the end of the
        // list; repaintElement ignores both.
        repaintElement (before);
        repaintElement (litIndex);
    }
}

int VhPointerSurface::elementAt (juce::Point<float> pointInParent) const
{
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].contains (pointInParent))
            return (int) i;
    return -1;
}

int VhPointerSurface::elementLitAt (juce::Point<float> pointInParent) const
{
    return elementAt (pointInParent);
}

void VhPointerSurface::pointerOverElement (int, juce::Point<float>) {}

bool VhPointerSurface::pointerIn (juce::Rectangle<float> areaInParent) const
{
    return pointerAt.has_value() && areaInParent.contains (*pointerAt);
}

juce::Point<float> VhPointerSurface::inParent (const juce::MouseEvent& event) const
{
    // With the surface at (92, 42), an event at (10, 10) lies at (102, 52) in the parent.
    return event.position + getPosition().toFloat();
}

bool VhPointerSurface::hitTest (int x, int y)
{
    // JUCE treats a point refused here as outside the component, so moving from an element into a
    // gap arrives as mouseExit.
    return elementAt (juce::Point<float> ((float) x, (float) y) + getPosition().toFloat()) >= 0;
}

void VhPointerSurface::paint (juce::Graphics& g)
{
    g.setOrigin (-getPosition());
    paintContent (g);
}

void VhPointerSurface::repaintElement (int index)
{
    // A lit element's edge pixels are blended, and a lit button's glow reaches beyond its box.
    if (index >= 0 && index < (int) areas.size())
        repaint (areas[(size_t) index].getSmallestIntegerContainer().expanded (4) - getPosition());
}

void VhPointerSurface::trackPointer (std::optional<juce::Point<float>> position)
{
    pointerAt = position;
    updateLit();
    if (pointerAt.has_value())
        pointerOverElement (litIndex, *pointerAt);
}

void VhPointerSurface::mouseEnter (const juce::MouseEvent& event)
{
    trackPointer (inParent (event));
}

void VhPointerSurface::mouseMove (const juce::MouseEvent& event)
{
    trackPointer (inParent (event));
}

void VhPointerSurface::mouseExit (const juce::MouseEvent&)
{
    trackPointer (std::nullopt);
}

void VhPointerSurface::mouseDown (const juce::MouseEvent& event)
{
    // Uses the element a click goes to, which may differ from the lit one when a derived class
    // overrides elementLitAt.
    pressed = elementAt (inParent (event));
}

void VhPointerSurface::mouseUp (const juce::MouseEvent& event)
{
    // A press dragged off its element and let go elsewhere is no click.
    const auto index = std::exchange (pressed, -1);
    if (index >= 0 && index == elementAt (inParent (event)))
        elementClicked (index);
}

#include "mainwindow/VhBarButton.h"

VhBarButton::VhBarButton (const juce::String& componentId, Painter paint) : juce::Button (componentId), painter (std::move (paint))
{
    setComponentID (componentId);
    // The window keeps the keyboard: its shortcuts work whichever button was clicked last.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VhBarButton::setBox (juce::Rectangle<float> box)
{
    boxInParent = box;
    setBounds (box.getSmallestIntegerContainer().expanded (glowMargin));
}

juce::Rectangle<float> VhBarButton::box() const
{
    return getLocalBounds().toFloat().reduced ((float) glowMargin);
}

bool VhBarButton::offered() const
{
    return isOffered == nullptr || isOffered();
}

bool VhBarButton::hitTest (int x, int y)
{
    return offered() && box().contains ((float) x, (float) y);
}

void VhBarButton::paintButton (juce::Graphics& g, bool hovered, bool)
{
    if (! offered())
        return;
    // Drawn in the parent's coordinates, with the numbers the parent would use: a box drawn at
    // another origin rounds its curves a little differently.
    g.setOrigin (-getPosition());
    painter (g, boxInParent, hovered);
}

void VhBarButton::reportPointer (const juce::MouseEvent& event)
{
    if (onPointerOver != nullptr && getParentComponent() != nullptr)
        onPointerOver (event.getEventRelativeTo (getParentComponent()).position);
}

void VhBarButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::Button::mouseEnter (event);
    reportPointer (event);
}

void VhBarButton::mouseMove (const juce::MouseEvent& event)
{
    reportPointer (event);
}

void VhBarButton::mouseExit (const juce::MouseEvent& event)
{
    juce::Button::mouseExit (event);
    if (onPointerLeft != nullptr)
        onPointerLeft();
}

#pragma once

#include "mainwindow/VhBarButton.h"
#include "mainwindow/VhReadoutSurface.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The pointer over the main window without a real pointer: events go to the window's own surface
// or to the button or readout surface JUCE's hit test finds under the point, leaving and entering
// as JUCE does.
namespace testsupport
{
/** The box of the window's button with that component ID, in the window; empty when there is none. */
inline juce::Rectangle<float> buttonBox (const juce::Component& window, const juce::String& id)
{
    const auto* button = dynamic_cast<const VhBarButton*> (window.findChildWithID (id));
    return button != nullptr ? button->getBoxInParent() : juce::Rectangle<float>();
}

/** The window's readout surface (metrics strip, verdict box, findings page) with that component ID. */
inline VhReadoutSurface* readoutSurface (const juce::Component& window, const juce::String& id)
{
    return dynamic_cast<VhReadoutSurface*> (window.findChildWithID (id));
}

/** Draws one child of the window alone into an image of the window's size, where the window puts it. */
inline void paintChildAlone (juce::Image& image, juce::Component& child)
{
    juce::Graphics g (image);
    g.setOrigin (child.getPosition());
    child.paintEntireComponent (g, false);
}

class WindowPointer
{
public:
    explicit WindowPointer (juce::Component& windowToUse) : window (windowToUse) {}

    juce::MouseEvent eventAt (juce::Point<float> point) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), point, juce::ModifierKeys(),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &window, &window, now, point, now, 1, false);
    }

    /** The window's button or readout surface under the point, or the window. */
    juce::Component& componentAt (juce::Point<float> point) const
    {
        for (int i = window.getNumChildComponents(); --i >= 0;)
        {
            auto* child = window.getChildComponent (i);
            const auto pointerChild = dynamic_cast<VhBarButton*> (child) != nullptr || dynamic_cast<VhReadoutSurface*> (child) != nullptr;
            bool takesClicks = false, childrenTakeClicks = false;
            child->getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
            if (! pointerChild || ! child->isVisible() || ! takesClicks)
                continue;
            const auto local = child->getLocalPoint (&window, point).toInt();
            if (child->getLocalBounds().contains (local) && child->hitTest (local.x, local.y))
                return *child;
        }
        return window;
    }

    /** The middle of the window's button with that component ID; the origin when there is none. */
    juce::Point<float> buttonCentre (const juce::String& id) const
    {
        const auto* button = window.findChildWithID (id);
        return button != nullptr ? button->getBounds().toFloat().getCentre() : juce::Point<float>();
    }

    void hover (juce::Point<float> point)
    {
        auto& target = componentAt (point);
        if (&target != under)
        {
            if (under != nullptr)
                under->mouseExit (eventAt (point).getEventRelativeTo (under));
            target.mouseEnter (eventAt (point).getEventRelativeTo (&target));
            under = &target;
        }
        target.mouseMove (eventAt (point).getEventRelativeTo (&target));
    }

    /** A click: the window takes only the release, as its own controls act on it; a button takes
        the press and the release. */
    void click (juce::Point<float> point)
    {
        hover (point);
        if (under == &window)
        {
            window.mouseUp (eventAt (point));
            return;
        }
        under->mouseDown (eventAt (point).getEventRelativeTo (under));
        under->mouseUp (eventAt (point).getEventRelativeTo (under));
    }

private:
    juce::Component& window;
    juce::Component* under = nullptr;
};
} // namespace testsupport

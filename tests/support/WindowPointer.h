#pragma once

#include "mainwindow/VhActionBar.h"
#include "mainwindow/VhBarButton.h"
#include "mainwindow/VhReadoutSurface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

// The pointer over the main window without a real pointer: events go to the window's own surface
// or to the child with a component ID (a button, an overlay, the navigation, the chips) that JUCE's
// hit test finds under the point, leaving and entering as JUCE does.
namespace testsupport
{
/** The window's child with that component ID, as its own class; the test fails without it. */
template <typename Child>
Child& childWithId (const juce::Component& window, const juce::String& id)
{
    auto* child = dynamic_cast<Child*> (window.findChildWithID (id));
    if (child == nullptr)
        throw std::runtime_error ("no child " + id.toStdString());
    return *child;
}

/** The window's button with that component ID, on its action bar; null when there is none. */
inline VhBarButton* barButton (const juce::Component& window, const juce::String& id)
{
    auto* bar = window.findChildWithID (VhActionBar::componentId);
    return bar != nullptr ? dynamic_cast<VhBarButton*> (bar->findChildWithID (id)) : nullptr;
}

/** The box of the window's button with that component ID, in the window; empty when there is none. */
inline juce::Rectangle<float> buttonBox (const juce::Component& window, const juce::String& id)
{
    const auto* button = barButton (window, id);
    return button != nullptr ? window.getLocalArea (button->getParentComponent(), button->getBoxInParent())
                             : juce::Rectangle<float>();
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

    /** The window's child with a component ID under the point (or such a child of a child that
        passes the pointer on to its own, as the action bar does), or the window. */
    juce::Component& componentAt (juce::Point<float> point) const
    {
        auto* found = childAt (window, point);
        return found != nullptr ? *found : window;
    }

    /** The middle of the window's button with that component ID; the origin when there is none. */
    juce::Point<float> buttonCentre (const juce::String& id) const
    {
        const auto* button = barButton (window, id);
        return button != nullptr ? window.getLocalArea (button->getParentComponent(), button->getBounds().toFloat()).getCentre()
                                 : juce::Point<float>();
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

    /** The pointer leaves the window from where it is. */
    void leave()
    {
        if (under != nullptr)
            under->mouseExit (eventAt ({ -5, -5 }).getEventRelativeTo (under));
        under = nullptr;
    }

    /** The cursor the component under the pointer shows. */
    juce::MouseCursor cursor() const { return under != nullptr ? under->getMouseCursor() : window.getMouseCursor(); }

    /** A click: the window takes only the release, as its own controls act on it; a child that
        takes the point takes the press and the release. */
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

    juce::Component* childAt (const juce::Component& parent, juce::Point<float> point) const
    {
        for (int i = parent.getNumChildComponents(); --i >= 0;)
        {
            auto* child = parent.getChildComponent (i);
            if (child->getComponentID().isEmpty() || ! child->isVisible())
                continue;
            bool clicksOnIt = false, clicksOnChildren = false;
            child->getInterceptsMouseClicks (clicksOnIt, clicksOnChildren);
            const auto local = child->getLocalPoint (&window, point).toInt();
            if (! child->getLocalBounds().contains (local))
                continue;
            if (clicksOnIt && child->hitTest (local.x, local.y))
                return child;
            if (! clicksOnIt && clicksOnChildren)
                if (auto* inner = childAt (*child, point))
                    return inner;
        }
        return nullptr;
    }
};
} // namespace testsupport

#pragma once

#include "mainwindow/VhHotspot.h"
#include "mainwindow/VhPointerSurface.h"

#include <functional>
#include <vector>

/** A page over the chart frame whose elements (buttons, links, cards, rows) each run a page
    action code. The page lays its elements out in registration order: a click goes to the first
    one under the pointer, the hover to the last, so that an element drawn over another shows it. */
class VhActionPage : public VhPointerSurface
{
public:
    using VhPointerSurface::VhPointerSurface;

    /** A click on an element, with its action code. */
    std::function<void (int action)> onAction;
    /** The pointer moved over the page's elements, at a point of the parent. */
    std::function<void (juce::Point<float>)> onPointerOver;

    /** The page's elements and their action codes, as last laid out, in registration order. */
    const std::vector<VhHotspot>& hotspots() const noexcept { return elements; }

protected:
    std::vector<VhHotspot> elements;

    /** The elements' areas in registration order, as layOut returns them. */
    std::vector<juce::Rectangle<float>> elementBoxes() const;

private:
    void elementClicked (int index) override;
    void pointerOverElement (int index, juce::Point<float> pointInParent) override;
    int elementLitAt (juce::Point<float> pointInParent) const override;
};

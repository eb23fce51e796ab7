#pragma once

#include "mainwindow/VhExplainTarget.h"
#include "mainwindow/VhPointerSurface.h"

#include <functional>

/** A child of the window whose elements are readouts a click explains. */
class VhReadoutSurface : public VhPointerSurface
{
public:
    using VhPointerSurface::VhPointerSurface;

    /** A click on a readout. */
    std::function<void (const VhExplainTarget&)> onReadoutClicked;
    /** The pointer moved over a readout, or off the readouts (null), at a point of the parent. */
    std::function<void (const VhExplainTarget*, juce::Point<float>)> onReadoutHovered;

    /** The readouts in drawing order, as last laid out. */
    const std::vector<VhExplainTarget>& readouts() const noexcept { return laidOutReadouts; }
    /** The first readout whose area holds the point of the parent, or null. */
    const VhExplainTarget* readoutAt (juce::Point<float> pointInParent) const;

protected:
    /** Lays the content out in the area and returns its readouts. */
    virtual std::vector<VhExplainTarget> layOutReadouts (juce::Rectangle<float> areaInParent) = 0;

private:
    std::vector<VhExplainTarget> laidOutReadouts;

    std::vector<juce::Rectangle<float>> layOut (juce::Rectangle<float> areaInParent) override;
    void elementClicked (int index) override;
    void pointerOverElement (int index, juce::Point<float> pointInParent) override;
};

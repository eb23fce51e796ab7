#pragma once

#include "mainwindow/VhExplainTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

/** A child of the window that draws readouts a click explains. It keeps the readouts' areas as
    its content and its area last laid them out, lights the one under the pointer and takes the
    pointer only over a readout, so a click anywhere else reaches the window. Its area, its
    readouts and its drawing are in the parent's coordinates: a box drawn at another origin rounds
    its curves a little differently. */
class VhReadoutSurface : public juce::Component
{
public:
    explicit VhReadoutSurface (const juce::String& componentId);

    /** A click on a readout (pressed and let go on the same one). */
    std::function<void (const VhExplainTarget&)> onReadoutClicked;
    /** The pointer moved over a readout, or off the readouts (null), at a point of the parent. */
    std::function<void (const VhExplainTarget*, juce::Point<float>)> onReadoutHovered;

    /** Where the surface draws, in the parent's coordinates; lays its content out there. */
    void setArea (juce::Rectangle<float> areaInParent);
    juce::Rectangle<float> getArea() const noexcept { return surfaceArea; }
    /** The readouts in drawing order, as last laid out. */
    const std::vector<VhExplainTarget>& readouts() const noexcept { return laidOutReadouts; }
    /** The first readout whose area holds the point of the parent, or null. */
    const VhExplainTarget* readoutAt (juce::Point<float> pointInParent) const;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

protected:
    /** Lays the content out in the area and returns its readouts. */
    virtual std::vector<VhExplainTarget> layOut (juce::Rectangle<float> areaInParent) = 0;
    /** Draws the content as laid out, in the parent's coordinates. */
    virtual void paintContent (juce::Graphics& g) = 0;
    /** Lays the content out again after it changed. */
    void relayout();
    /** The pointer is over a readout that lies in this area. */
    bool pointerIn (juce::Rectangle<float> areaInParent) const;
    /** Where the pointer is over a readout, in the parent's coordinates; none elsewhere. */
    std::optional<juce::Point<float>> pointerPosition() const noexcept { return pointerAt; }

private:
    // Drawing may reach a few pixels beyond the area (a hover wash at a row's end).
    static constexpr int overhang = 8;
    juce::Rectangle<float> surfaceArea;
    std::vector<VhExplainTarget> laidOutReadouts;
    std::optional<juce::Point<float>> pointerAt;
    int hoveredIndex = -1, pressed = -1;

    juce::Point<float> inParent (const juce::MouseEvent& event) const;
    int indexAt (juce::Point<float> pointInParent) const;
    void trackPointer (std::optional<juce::Point<float>> position);
    void updateHovered();
    void repaintReadout (int index);
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

/** A child of the window that draws elements the pointer lights and clicks (readouts, page
    buttons and rows). It keeps their areas as its content and its area last laid them out and
    takes the pointer only over an element, so a click anywhere else reaches the window. Its area,
    its elements and its drawing are in the parent's coordinates: a box drawn at another origin
    rounds its curves a little differently. */
class VhPointerSurface : public juce::Component
{
public:
    explicit VhPointerSurface (const juce::String& componentId);

    /** Where the surface draws, in the parent's coordinates; lays its content out there. */
    void setArea (juce::Rectangle<float> areaInParent);
    juce::Rectangle<float> getArea() const noexcept { return surfaceArea; }

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

protected:
    /** Lays the content out in the area and returns its elements' areas, in drawing order. */
    virtual std::vector<juce::Rectangle<float>> layOut (juce::Rectangle<float> areaInParent) = 0;
    /** Draws the content as laid out, in the parent's coordinates. */
    virtual void paintContent (juce::Graphics& g) = 0;
    /** A click on element i (pressed and let go on it). */
    virtual void elementClicked (int index) = 0;
    /** The pointer moved over element i, or off the elements (-1), at a point of the parent. */
    virtual void pointerOverElement (int index, juce::Point<float> pointInParent);
    /** The element a click at the point goes to: the first whose area holds it, or -1. */
    int elementAt (juce::Point<float> pointInParent) const;
    /** The element the pointer lights at the point: by default the one a click goes to. */
    virtual int elementLitAt (juce::Point<float> pointInParent) const;
    const std::vector<juce::Rectangle<float>>& elementAreas() const noexcept { return areas; }

    /** Lays the content out again after it changed. */
    void relayout();
    /** The pointer is over an element and inside this area. */
    bool pointerIn (juce::Rectangle<float> areaInParent) const;
    /** Where the pointer is over an element, in the parent's coordinates; none elsewhere. */
    std::optional<juce::Point<float>> pointerPosition() const noexcept { return pointerAt; }

private:
    // Drawing may reach a few pixels beyond the area (a hover wash at a row's end).
    static constexpr int overhang = 8;
    juce::Rectangle<float> surfaceArea;
    std::vector<juce::Rectangle<float>> areas;
    std::optional<juce::Point<float>> pointerAt;
    int litIndex = -1, pressed = -1;

    juce::Point<float> inParent (const juce::MouseEvent& event) const;
    void trackPointer (std::optional<juce::Point<float>> position);
    void updateLit();
    void repaintElement (int index);
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One of the cards, veils and tips over the window: a child as large as its parent, so that it
    draws in the parent's coordinates, above the other children. It lets the pointer through to
    them unless its hitTest takes the point. The window places it with the chart frame, which the
    cards over the chart are drawn in. */
class VhOverlay : public juce::Component
{
public:
    explicit VhOverlay (const juce::String& componentId);

    /** Covers the parent's area and takes the chart frame, both in the parent's coordinates. */
    void place (juce::Rectangle<int> parentArea, juce::Rectangle<float> frame);

protected:
    juce::Rectangle<float> chartFrame() const noexcept { return chartArea; }

private:
    juce::Rectangle<float> chartArea;
};

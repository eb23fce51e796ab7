#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One of the cards, veils and tips over the window: a child as large as its parent that stays
    above the other children and lets the pointer through to them. Its painter draws in the
    parent's coordinates and draws nothing while its overlay is closed. */
class VhOverlayLayer final : public juce::Component
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    VhOverlayLayer (const juce::String& componentId, Painter painter);

    void paint (juce::Graphics& g) override;

private:
    Painter painter;
};

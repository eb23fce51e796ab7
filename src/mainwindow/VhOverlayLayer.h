#pragma once

#include "mainwindow/VhOverlay.h"

#include <functional>

/** An overlay whose painter draws in the parent's coordinates and draws nothing while its
    overlay is closed. */
class VhOverlayLayer final : public VhOverlay
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    VhOverlayLayer (const juce::String& componentId, Painter painter);

    void paint (juce::Graphics& g) override;

private:
    Painter painter;
};

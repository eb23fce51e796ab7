#include "mainwindow/VhOverlayLayer.h"

VhOverlayLayer::VhOverlayLayer (const juce::String& componentId, Painter painterToUse)
    : painter (std::move (painterToUse))
{
    setComponentID (componentId);
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

void VhOverlayLayer::paint (juce::Graphics& g)
{
    g.setOrigin (-getPosition());
    painter (g);
}

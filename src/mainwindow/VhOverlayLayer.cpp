/*
 * Undoes the component's own offset, then runs the painter, which must not be empty.
 */
#include "mainwindow/VhOverlayLayer.h"

VhOverlayLayer::VhOverlayLayer (const juce::String& componentId, Painter painterToUse)
    : VhOverlay (componentId), painter (std::move (painterToUse))
{
}

void VhOverlayLayer::paint (juce::Graphics& g)
{
    g.setOrigin (-getPosition());
    painter (g);
}

/*
 * Keeps an overlay above its siblings, lets clicks through by default and repaints it when its
 * chart frame changes.
 */
#include "mainwindow/VhOverlay.h"

VhOverlay::VhOverlay (const juce::String& componentId)
{
    setComponentID (componentId);
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

void VhOverlay::place (juce::Rectangle<int> parentArea, juce::Rectangle<float> frame)
{
    if (chartArea != frame)
    {
        chartArea = frame;
        repaint();
    }
    setBounds (parentArea);
}

#include "mainwindow/VhMainComponent.h"

void VhMainComponent::updateHoverHelp (juce::Point<float> pointer)
{
    // The window's own surface offers no tip: whatever showed goes.
    setHoverTip ({}, {}, {}, {}, pointer, false);
}

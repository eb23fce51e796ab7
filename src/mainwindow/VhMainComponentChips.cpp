#include "mainwindow/VhMainComponent.h"

int VhMainComponent::layoutChips (juce::Rectangle<float>)
{
    chipRects.clear();
    return 1;
}

void VhMainComponent::addHardwareInsert (VhPluginSlot&) {}

#include "mainwindow/VhMainComponent.h"

#include "uikit/ZuColours.h"

void VhMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (ZuColours::background);
}

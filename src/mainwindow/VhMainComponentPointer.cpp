#include "mainwindow/VhMainComponent.h"

void VhMainComponent::setHoverTip (const juce::String&, const juce::String&, const juce::String&, juce::Rectangle<float>,
                                   juce::Point<float>, bool)
{
}

bool VhMainComponent::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void VhMainComponent::filesDropped (const juce::StringArray&, int, int) {}

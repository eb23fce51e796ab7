#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhPoseReadoutText.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

#include <iostream>

using juce::Justification;
using juce::Rectangle;

void VhMainComponent::showExplanation (const VhExplainTarget& target)
{
    overlays.explanation->open (target);
    rebuildChart();
    repaint();
}

void VhMainComponent::closeExplanation()
{
    if (! overlays.explanation->close())
        return;
    rebuildChart();
    repaint();
}

const VhExplainTarget* VhMainComponent::explainTargetAt (juce::Point<float> point) const
{
    for (const auto& target : explainTargets)
        if (target.area.contains (point))
            return &target;
    return nullptr;
}

void VhMainComponent::showPoseReadout (const juce::String& label)
{
    juce::StringArray labels;
    for (const auto& target : explainTargets)
    {
        if (target.title.equalsIgnoreCase (label))
        {
            showExplanation (target);
            return;
        }
        labels.add (target.title);
    }
    std::cout << poseNoReadoutLine (label, labels) << std::flush;
}


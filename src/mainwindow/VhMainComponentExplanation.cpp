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

void VhMainComponent::showPoseReadout (const juce::String& label)
{
    // The readouts the chart page showed when it was last painted.
    juce::StringArray labels;
    for (const auto* surface : readoutSurfaces())
    {
        if (! surface->isVisible())
            continue;
        for (const auto& target : surface->readouts())
        {
            if (target.title.equalsIgnoreCase (label))
            {
                const auto opened = target; // opening it lays the readouts out again
                showExplanation (opened);
                return;
            }
            labels.add (target.title);
        }
    }
    std::cout << poseNoReadoutLine (label, labels) << std::flush;
}


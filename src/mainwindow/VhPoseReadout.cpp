#include "mainwindow/VhPoseReadout.h"

#include "mainwindow/VhPoseReadoutText.h"
#include "mainwindow/VhReadoutSurface.h"

#include <iostream>

void openPoseReadout (const juce::Component& window, const juce::String& label,
                      const std::function<void (const VhExplainTarget&)>& open)
{
    // The readouts the chart page showed when it was last laid out.
    juce::StringArray labels;
    for (const auto* child : window.getChildren())
    {
        const auto* surface = dynamic_cast<const VhReadoutSurface*> (child);
        if (surface == nullptr || ! surface->isVisible())
            continue;
        for (const auto& target : surface->readouts())
        {
            if (target.title.equalsIgnoreCase (label))
            {
                const auto opened = target; // opening it lays the readouts out again
                open (opened);
                return;
            }
            labels.add (target.title);
        }
    }
    std::cout << poseNoReadoutLine (label, labels) << std::flush;
}

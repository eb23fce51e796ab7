#pragma once

#include "mainwindow/VhExplainTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** For a scripted screenshot: opens the readout with that label (any letter case) among the
    window's visible readout surfaces, searched in their order as children, or says on standard
    output that there is none, naming the labels there are. */
void openPoseReadout (const juce::Component& window, const juce::String& label,
                      const std::function<void (const VhExplainTarget&)>& open);

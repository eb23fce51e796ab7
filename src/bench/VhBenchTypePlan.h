#pragma once

#include "analyzers/VhTypePlan.h"

#include <juce_core/juce_core.h>

class VhPluginSlot;

/** The checkup plan asked for by "--type <word>" ("auto" lets the program suggest the type):
    prints the type line, runs the type's pre-measurement, prints the compressor curve of a
    limiter or compressor and the plan sentence of the types that have one, and returns the plan.
    Without "--type", or for a plug-in without audio input, an empty General plan and no lines. */
VhTypePlan printTypePlan (VhPluginSlot& slot, const juce::StringArray& args, double sampleRate);

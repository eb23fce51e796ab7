#pragma once

#include "analyzers/VhTypePlan.h"

#include <juce_core/juce_core.h>

class VhPluginSlot;

/** The checkup plan asked for by the word of "--type" ("auto" lets the program suggest the type):
    prints the type line, runs the type's pre-measurement, prints the compressor curve of a
    limiter or compressor, applies the levels it gives to the parameters (harmonicsParams may be
    null), then prints the plan sentence of the types that have one before measuring, so that the
    sentence names the levels the run uses. Returns the plan. Without a word, or for a plug-in
    without audio input, an empty General plan, no lines and the parameters as they were. */
VhTypePlan printTypePlan (VhPluginSlot& slot, const juce::String& typeWord, double sampleRate,
                          VhHarmonicsAnalyzer::Params* harmonicsParams, VhChecksAnalyzer::Params& checksParams);

/** The line a run prints instead of the tone and sweep tests, which a pitch corrector's plan
    leaves out. */
extern const char* const pitchPlanSkipsText;

#pragma once

#include "analyzers/VhTypePlan.h"

#include <juce_core/juce_core.h>

class VhPluginSlot;

/** The test type asked for by the word of "--type" ("auto" lets the program suggest the type),
    after printing the type line. Without a word, or for a plug-in without audio input, General and
    no line. */
int printChosenType (VhPluginSlot& slot, const juce::String& typeWord);

/** The lines of a measured plan: the compressor curve of a limiter or compressor, then the plan
    sentence of the types that have one before measuring, naming the levels the run uses. */
void printPlanLines (const VhTypePlan& plan);

/** The checkup plan asked for by the word of "--type": prints the type line, runs the type's
    pre-measurement, applies the levels it gives to the parameters (harmonicsParams may be null)
    and prints the plan's lines (printPlanLines). Returns the plan. Without a word, or for a
    plug-in without audio input, an empty General plan, no lines and the parameters as they were. */
VhTypePlan printTypePlan (VhPluginSlot& slot, const juce::String& typeWord, double sampleRate,
                          VhHarmonicsAnalyzer::Params* harmonicsParams, VhChecksAnalyzer::Params& checksParams);

/** The line a run prints instead of the tone and sweep tests, which a pitch corrector's plan
    leaves out. */
extern const char* const pitchPlanSkipsText;

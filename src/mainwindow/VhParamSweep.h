#pragma once

#include "analyzers/VhCurveAnalyzer.h"
#include "core/VhMeasurementEngine.h"
#include "core/VhPluginSlot.h"

#include <vector>

/** What one knob sweep measures: which knob of which slot, with what curve record. */
struct VhParamSweepSpec
{
    VhPluginSlot* slot = nullptr;
    int parameter = 0;            // index into the first plug-in's flat parameter list
    VhCurveAnalyzer::Params curve; // block size, rate, level and channel already set
    juce::String stageText;       // the FREQUENCY tab's name
};

/** The five knob positions, bottom to top of the range. */
inline constexpr float paramSweepPositions[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };

/** Measurement thread: the response at each position while not cancelled, appended to records,
    then the knob put back. Measures nothing when the index is outside the parameter list. */
void runParamSweep (const VhParamSweepSpec& spec, VhMeasurementEngine& engine, std::vector<VhCurveResult>& records);

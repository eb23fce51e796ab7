#pragma once

#include "analyzers/VhChecksAnalyzer.h"
#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "analyzers/VhNullAnalyzer.h"
#include "tabs/VhJobRecords.h"

struct VhRunContext;

/** What a shootout job measures with, copied at its start. */
struct VhShootoutCaptures
{
    VhHarmonicsAnalyzer::Params tone;
    VhCurveAnalyzer::Params curve;
    VhChecksAnalyzer::Params checks;
    VhNullAnalyzer::Params null;
    juce::StringArray stageTexts; // DISTORTION, FREQUENCY, HONESTY, A vs B
};

/** The shootout job on the measurement thread: A and B each through the tone, the curve and the
    checks, then A against B. */
void runShootoutJob (const VhRunContext& run, const VhShootoutCaptures& captures, VhJobRecords& records);

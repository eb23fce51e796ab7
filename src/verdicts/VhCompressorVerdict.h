#pragma once

#include "signal/VhCompressorFit.h"
#include "signal/VhDynamicsResult.h"
#include "verdicts/VhVerdict.h"

/** Root-mean-square distance in dB between measured output levels and the curve's output for the
    same input levels (input + makeup - gain reduction). 0 when the lists are empty or differ in
    length. */
double compressorFitRmsError (const std::vector<float>& inDb, const std::vector<float>& outDb,
                              const VhCompressorFit& curve);

/** The output level per staircase step that the fitted curve describes: the measured levels, or,
    measured through an external sidechain (the main tone stays constant), the level a signal at
    each step's level would come out at: the step's gain change from the lowest step plus the
    makeup. */
std::vector<float> curveOutputLevels (const VhDynamicsResult& result);

/** A time of the burst: "12.3 ms", or "not measured (why)" when the burst did not give it. */
juce::String burstTimeText (double milliseconds, const juce::String& unmeasured);

/** "attack 12.3 ms, release 100 ms": the readings that were taken and, for a time the burst
    could not give, "not measured (why)"; empty text when the burst did not run. */
juce::String attackReleaseText (const VhDynamicsResult& result);

/** Describes the measured level curve (threshold, ratio, timing, makeup) or why no curve
    describes the plug-in; apart from a failure it carries no grade. */
VhVerdict compressorVerdict (const VhDynamicsResult& result);

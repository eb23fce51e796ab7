#pragma once

#include "signal/VhStressResult.h"

/** The "--bench-stress" report of one stress run, ending with the robustness verdict line.
    seconds is how long the run took. */
void printStressReport (const VhStressResult& result, const juce::String& formatName, double seconds);

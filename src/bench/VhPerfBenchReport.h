#pragma once

#include "signal/VhPerfResult.h"

/** Prints the "--bench-perf" report of a finished CPU-cost result, ending with the verdict line. */
void printPerfReport (const VhPerfResult& result, const juce::String& formatName);

#pragma once

#include "signal/VhImdResult.h"
#include "signal/VhThdSweepResult.h"

/** The "--bench-thd" table of a finished THD sweep (no verdict line). */
void printThdSweepReport (const VhThdSweepResult& result, const juce::String& formatName);

/** The "--bench-imd" report of a finished intermodulation measurement (no verdict line). */
void printImdReport (const VhImdResult& result, const juce::String& formatName);

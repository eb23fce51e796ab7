#pragma once

#include "verdicts/VhSoftwareResult.h"

/** The "--bench-software" report of one software-test run: a line per test with its readings, its
    "(!)" flag and any crash or hang text, the instrument lines, and the software verdict line.
    seconds is how long the run took. */
void printSoftwareReport (const VhSoftwareResult& result, const juce::String& formatName, double seconds);

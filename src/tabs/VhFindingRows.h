#pragma once

#include "signal/VhStressResult.h"
#include "verdicts/VhSoftwareResult.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One row of a result card's findings table: a test, what it found and a short value. */
struct VhFinding
{
    juce::String label; // the test's name in capitals
    int kind = 0;       // 0 passed, 1 problem, 2 not judged
    juce::String text;  // the finding in one plain sentence
    juce::String badge; // the short value at the right
};

/** A sound difference of the software tests: "-" when not measured (at or below -998), the value
    with " dB apart" when sounds compare by spectrum, "bit-exact" at or below -200, else " dB". */
juce::String testDbText (const VhSoftwareResult& result, double db);

/** A stress difference: "bit-exact" at or below -200 dB, else the value with " dB". */
juce::String stressDbText (double db);

/** The first three names joined with ", ", and ", ..." after them when there are more. */
juce::String firstThreeNames (const juce::StringArray& names);

/** Names the row after the test and, when the test crashed, hung or could not run, puts that in
    place of its finding; then appends the row to the list. */
void applyTestFailure (const VhSoftwareResult& result, const juce::String& label, int test, VhFinding row,
                       std::vector<VhFinding>& rows);

/** The rows of a software result: the six tests, and NOTES for an instrument. */
std::vector<VhFinding> softwareFindingRows (const VhSoftwareResult& result);

/** The five rows of a stress result: buffer sizes, sample rates, knob moves, extremes, recall. */
std::vector<VhFinding> stressFindingRows (const VhStressResult& result);

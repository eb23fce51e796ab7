#pragma once

#include "signal/VhChecksResult.h"
#include "verdicts/VhVerdict.h"

/** The HONESTY verdict: problems lower the grade, notes carry the numbers, and findings that are
    no fault (hiss, inter-sample peaks, left/right differences, a louder output) only soften the
    headline. A pure function of the record. */
VhVerdict honestyVerdict (const VhChecksResult& result);

/** ", music at +6.0 dBFS peaks in" for a drive of 7 dB; empty for a drive of exactly 0. */
juce::String drivenLevelText (const VhChecksResult& result, double drive);

#pragma once

#include "signal/VhNullResult.h"
#include "verdicts/VhVerdict.h"

/** The A-versus-B verdict: how deeply A and B cancel, and whether what remains is only a polarity
    flip, lies only above 20 kHz, or is a pure phase difference. Problems and notes stay empty. */
VhVerdict compareVerdict (const VhNullResult& result);

/** The one null figure of a comparison, the depth its headline uses: "not compared" when either
    output is silent, "bit-exact" when A and B
    were equal sample for sample, the floor text below the null test's floor, else the depth with
    one decimal and " dB". Compact gives "< -140 dB" for the floor text, for narrow columns. */
juce::String nullFigureText (const VhNullResult& result, bool compact = false);

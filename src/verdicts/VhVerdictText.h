#pragma once

#include <juce_core/juce_core.h>

#include "signal/VhNumberFormat.h"

// Number texts shared by every verdict builder, on top of the readings' own formatters
// (formatFixed, formatDb, decimalsText, generalText, wholeText), which never print a negative
// zero, a non-finite value or the not-measured marker.

/** hz / 1000 + " kHz": one decimal unless hz is a whole number of kHz ("1 kHz", "6.3 kHz"). */
juce::String kHzText (double hz);

/** "< 0.001 %" below 0.001, else 3 decimals below 1 and 2 decimals from 1 on, + " %". */
juce::String percentOrTiny (double percent);

/** A level relative to a reference, said as its distance from it: "49.5 dB below the tone" for
    -49.5, "3.0 dB above the tone" for +3; notMeasuredText for a reading not taken. */
juce::String dbBelowReferenceText (double levelDb, const juce::String& reference);

/** True when measured latency and reported latency are more than 3 samples apart. */
bool latencyMismatch (double measured, int reported);

/** Why no delay was read where the output is mostly not a delayed copy of its input: "could not be
    read on this plugin: its output is mostly not a delayed copy of the input (coherence 0.24 at
    its strongest path, 621.0 smp)". */
juce::String unreadableLatencyText (double correlation, double strongestPathSamples);

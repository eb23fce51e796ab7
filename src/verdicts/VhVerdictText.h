#pragma once

#include <juce_core/juce_core.h>

// Number texts shared by every verdict builder. formatFixed / formatDb (the readings' own
// formatters, which never print a negative zero) live with the result records.

/** x in fixed notation with exactly n decimals, trailing zeros kept (a tiny negative keeps its sign). */
juce::String decimalsText (double x, int decimals);

/** x with up to six significant digits, trailing zeros dropped, exponent form only below 1e-4
    or from 1e6 on (the usual general floating-point format); a zero prints "0", never "-0". */
juce::String generalText (double x);

/** x rounded to the nearest integer, halves away from zero, written without decimals; a value
    that rounds to zero prints "0", never "-0". */
juce::String wholeText (double x);

/** hz / 1000 + " kHz": one decimal unless hz is a whole number of kHz ("1 kHz", "6.3 kHz"). */
juce::String kHzText (double hz);

/** "< 0.001 %" below 0.001, else 3 decimals below 1 and 2 decimals from 1 on, + " %". */
juce::String percentOrTiny (double percent);

/** True when measured latency and reported latency are more than 3 samples apart. */
bool latencyMismatch (double measured, int reported);

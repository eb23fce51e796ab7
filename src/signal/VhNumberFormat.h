#pragma once

#include <juce_core/juce_core.h>

// The number texts of every reading the program prints: reports, chart labels, cards, metrics and
// verdicts. A value that was not taken (vhNotMeasured, or anything at -998 or below) or is not a
// finite number prints as notMeasuredText, never as a number; a value that rounds to zero prints
// without a sign.

/** The text that stands in for a reading that was not taken or is undefined: "n/a". */
extern const juce::String notMeasuredText;

/** True when the value can be printed as a number: finite and above the not-measured marker. */
bool isPrintableReading (double value);

/** A reading printed with a fixed number of decimals (classic locale, no grouping). A value that
    rounds to zero prints without a sign; a value that is not finite prints "n/a". With 0 decimals the general form is used: at most six
    significant digits, no trailing zeros, exponent form from 1e6 on. */
juce::String formatFixed (double value, int decimals);

/** formatFixed with a "+" in front of every number that does not print a minus: "+1.5", "+0.0",
    "-1.5" (a value that rounds to zero prints "+0.0", never "-0.0"); notMeasuredText for a
    reading not taken. */
juce::String formatSignedFixed (double value, int decimals);

/** A number text followed by a blank and its unit; notMeasuredText stays alone, since a reading
    that was not taken has no unit. */
juce::String withUnit (const juce::String& number, const juce::String& unit);

/** formatFixed followed by " dB"; notMeasuredText alone (no unit) for a reading not taken. */
juce::String formatDb (double value, int decimals);

/** A level with one decimal and its sign: "+3.0 dBFS", "-12.0 dBFS", "0.0 dBFS" (a level that
    rounds to zero has no sign); notMeasuredText for a reading not taken. */
juce::String formatSignedDbfs (double level);

/** A frequency: whole Hz below 1 kHz ("440 Hz"), else kHz with no decimals from 10 kHz or on a
    whole kHz ("20 kHz", "1 kHz"), one on a whole hundred of Hz ("2.5 kHz"), else two ("1.25 kHz"). */
juce::String formatFrequency (double hz);

/** x in fixed notation with exactly n decimals, trailing zeros kept; a value that rounds to zero
    carries no sign. */
juce::String decimalsText (double x, int decimals);

/** A number cell of a data file (CSV): decimalsText, or an empty cell for a reading that was not
    taken or is not finite, so that a spreadsheet reads it as missing. */
juce::String dataCellText (double x, int decimals);

/** x with up to six significant digits, trailing zeros dropped, exponent form only below 1e-4
    or from 1e6 on (the usual general floating-point format); a zero prints "0", never "-0". */
juce::String generalText (double x);

/** x rounded to the nearest integer, halves away from zero, written without decimals; a value
    that rounds to zero prints "0", never "-0". */
juce::String wholeText (double x);

/** The steepest compressor ratio a level staircase's fit tells from a steeper one: above it the
    curve is a limiter's, and its fitted number is no reading. */
inline constexpr double steepestResolvedRatio = 100.0;

/** The number of a fitted compressor ratio, as in "<number>:1": formatFixed with the decimals
    given, or "> 100" above steepestResolvedRatio. */
juce::String ratioNumberText (double ratio, int decimals);

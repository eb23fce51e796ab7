#pragma once

#include <juce_core/juce_core.h>

/** A reading printed with a fixed number of decimals (classic locale, no grouping). A value that
    rounds to zero prints without a sign. With 0 decimals the general form is used: at most six
    significant digits, no trailing zeros, exponent form from 1e6 on. */
juce::String formatFixed (double value, int decimals);

/** formatFixed followed by " dB". */
juce::String formatDb (double value, int decimals);

/** A frequency: whole Hz below 1 kHz ("440 Hz"), else kHz with no decimals from 10 kHz or on a
    whole kHz ("20 kHz", "1 kHz"), one on a whole hundred of Hz ("2.5 kHz"), else two ("1.25 kHz"). */
juce::String formatFrequency (double hz);

#pragma once

#include <juce_core/juce_core.h>

/** A reading printed with a fixed number of decimals (classic locale, no grouping). A value that
    rounds to zero prints without a sign. With 0 decimals the general form is used: at most six
    significant digits, no trailing zeros, exponent form from 1e6 on. */
juce::String formatFixed (double value, int decimals);

/** formatFixed followed by " dB". */
juce::String formatDb (double value, int decimals);

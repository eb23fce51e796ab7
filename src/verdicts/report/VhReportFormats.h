#pragma once

#include "verdicts/VhVerdict.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The number texts, lookups and curve readings that every section of the markdown report shares.
// The report is written into one growing stream; every section appends its lines to it.

using VhReportOut = juce::MemoryOutputStream;

/** "n/a" when x is not finite or not measured (-998 or below), "below -200 dB (numerically exact)"
    at -200 or below, else x with one decimal and " dB". */
juce::String reportDbText (double x);

/** "none (exactly 0)" at -299 or below, else reportDbText. */
juce::String noneOrDbText (double x);

/** Whole Hz below 1 kHz ("1000 Hz" for 999.76), kHz with two decimals below 10 kHz ("6.30 kHz"),
    one from 10 kHz on ("12.5 kHz"). */
juce::String reportFrequencyText (double hz);

/** "n/a" when x is not finite, else x with one decimal. */
juce::String floatCellText (double x);

/** The value at index with floatCellText; "n/a" when the index lies outside the list. */
juce::String floatCellAt (const std::vector<float>& values, size_t index);

/** "[GRADE] headline", then " (detail)" when there is a detail. */
juce::String verdictLine (const VhVerdict& verdict);

/** A text that came from a plug-in or the user, made safe for one report line: CR, LF and every
    other control character become a blank, so that no such text can start a line of its own. */
juce::String reportSafeText (const juce::String& text);

/** The texts made safe and joined with the separator. */
juce::String reportSafeJoin (const juce::StringArray& texts, const juce::String& separator);

/** The first record of the slot in the list; null when the list is null or has none. */
template <typename Record>
const Record* findResultForSlot (const std::vector<Record>* list, int slot)
{
    if (list != nullptr)
        for (const auto& record : *list)
            if (record.slot == slot)
                return &record;
    return nullptr;
}

/** The 17 frequencies of the response table, 10 Hz to 22 kHz. */
extern const std::array<double, 17> responseTableFrequencies;

/** Linear interpolation in log frequency; the end values outside the list; NaN when either list is
    empty or the two differ in length. */
double interpolateAtFrequency (const std::vector<float>& frequencies, const std::vector<float>& values, double f);

/** Group delay in samples from the phase over a semitone either side of f; NaN when that span
    leaves the list. */
double groupDelayAt (const std::vector<float>& frequencies, const std::vector<float>& phaseDeg, double f,
                     double sampleRate);

/** The angle moved into -180 .. below 180 degrees. */
double wrapDegrees (double degrees);

#pragma once

#include "charts/VhTabs.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhHarmonicsResult.h"

#include <array>
#include <vector>

/** One line of the shootout table: A's and B's value and which one does better. */
struct VhShootoutRow
{
    juce::String label;   // upper case, "DISTORTION"
    juce::String aText, bText;
    juce::String verdict; // may be empty
    VhTab tab = VhTab::frequency; // the tab a click on the row opens
};

/** "same" when |a - b| is below the threshold, else the slot with the smaller value, the suffix
    and the difference: "B adds less by 1.0 dB". */
juce::String compareRowVerdict (double a, double b, double thresholdDb, const juce::String& suffix,
                                const juce::String& same);

/** The DIGITAL JUNK value: the worst spur of the high notes, or where none stood clear of the
    noise (or one lies under the tone's rounding) the floor it lies below; "n/a" where they did not
    run. */
juce::String digitalJunkText (const VhHarmonicsResult& result);

/** Whether that spur is a number two plug-ins can be compared by. */
bool digitalJunkReadable (const VhHarmonicsResult& result);

/** The worst leak between the stereo paths: side with the same input in both channels, the two
    crosstalks, and left against right when that differs more than a repeat of the same pass
    (6 dB margin). */
double worstStereoLeakDb (const VhChecksResult& checks);

/** The STEREO PATHS row for A's and B's checks: each side's worst leak, or "silent" where its
    output was, and whether they treat left and right alike; no row compares a silent side. */
VhShootoutRow stereoPathsRow (const VhChecksResult& a, const VhChecksResult& b);

/** "bit-exact" at or below -299 dB, else "-150.0 dB". */
juce::String stereoDifferenceText (double db);

/** The phase design as a row value: "flat" when the curve has none, "INVERTED, " first when the
    polarity is inverted on a direct path. */
juce::String phaseDesignText (const VhCurveResult& curve);

/** The frequency rows of the table (tone shaping, gain at 1 kHz, latency, phase) for A's and B's
    responses; a silent side reads "silent" and no row compares it. */
std::vector<VhShootoutRow> responseRows (const VhCurveResult& a, const VhCurveResult& b, const std::array<juce::String, 2>& names);

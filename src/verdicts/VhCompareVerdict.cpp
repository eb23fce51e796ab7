/*
 * Turns one null-test result into a single graded headline by trying cases in a fixed order and
 * returning at the first that fits. Failed runs, silent outputs and plugins that did nothing leave
 * first, since their depth would say nothing about likeness. Then come the special explanations
 * (polarity, above 20 kHz, phase), and what remains is looked up in a table of depths. Depths are
 * in dB, lower meaning a closer match.
 */
#include "verdicts/VhCompareVerdict.h"

#include "signal/VhNumberFormat.h"
#include "signal/VhSilentOutput.h"

namespace
{
// Rows are tried in table order and the first whose bound lies above the depth wins, so the bounds
// must rise from row to row.
struct LadderStep
{
    // Exclusive: a depth of exactly -60.0 dB falls through to the next row and grades ok, while
    // -60.1 dB grades good.
    double below;
    int grade;
    const char* headline;
};

constexpr double silenceDb = -90.0;

// The general ladder on the null depth, from the deepest null to the shallowest.
constexpr LadderStep ladder[] = {
    { silenceDb, vhgrade::good, "Identical - they cancel to silence" },
    { -60.0, vhgrade::good, "Effectively identical - the difference is inaudible" },
    { -40.0, vhgrade::ok, "Very close - only minor differences remain" },
    { -25.0, vhgrade::ok, "Similar, but measurably different" },
    { -10.0, vhgrade::warn, "Clearly different - press N to hear exactly what differs" },
};
} // namespace

VhVerdict compareVerdict (const VhNullResult& r)
{
    if (r.error.isNotEmpty())
        return failedVerdict ("Comparison failed", r.error);

    // A null needs signal on both sides: against silence its depth is no reading.
    const bool silentA = isSilentOutput (r, 0);
    const bool silentB = isSilentOutput (r, 1);
    if (silentA || silentB)
        return gradedVerdict (vhgrade::info,
                              silentA && silentB ? "Not compared: both outputs are silent"
                                                 : juce::String ("Not compared: ") + (silentA ? "A" : "B") + "'s output is silent",
                              "the " + r.source + " came back under the -70 LUFS gate: there is nothing to cancel");

    if (r.neitherActed())
        return gradedVerdict (vhgrade::info, "Neither plugin acted at this level: both passed the signal unchanged",
                              "the " + r.source + " at " + formatFixed (r.loudnessALufs, 1)
                                  + " LUFS engages neither - play it louder or lower their thresholds to compare them");

    const double full = r.fullBandNullDb;
    const double band = r.bandNullDb;

    // Flipping B back must deepen the null by more than 10 dB: -12 dB against -50 dB flipped
    // qualifies, -45 dB against -50 dB does not.
    if (r.bInverted && full - 10.0 > r.flippedNullDb)
        return gradedVerdict (vhgrade::warn, "One plugin flips the polarity - otherwise they are much closer",
                            formatDb (full, 1) + " null, " + formatDb (r.flippedNullDb, 1) + " with B flipped back");

    // Only a full-band difference that is still there can lie above 20 kHz: once the full band
    // cancels to silence, the two nulls differ only by their numeric floors.
    if (r.hasBandNull() && full - 10.0 > band && band < -40.0 && full >= silenceDb)
        return gradedVerdict (vhgrade::good,
                            band < -60.0 ? "Identical in the audible band - they differ only above 20 kHz"
                                         : "Very close in the audible band - most of the difference is above 20 kHz",
                            formatDb (band, 1) + " null 20 Hz - 20 kHz, " + formatDb (full, 1) + " full band");

    // Has to come before the ladder, which would grade a depth of -20 dB as warn; with the tone
    // and distortion differences both under -40 dB, the remainder is put down to phase and graded
    // ok.
    if (r.bandMeasured && band > -60.0 && r.toneDiffDb < -40.0 && r.distortionDiffDb < -40.0)
        return gradedVerdict (vhgrade::ok,
                            "Same tone, same cleanliness - they differ in PHASE only (matters in parallel, rarely alone)",
                            formatDb (band, 1) + " null 20 Hz - 20 kHz, tone " + formatDb (r.toneDiffDb, 1)
                                + ", distortion " + formatDb (r.distortionDiffDb, 1));

    const double depth = r.nullDepthDb();
    const juce::String detail = isBelowFloor (depth, vhfloor::nullDb) || r.bitExact ? "null " + nullFigureText (r)
                                                                                  : formatDb (depth, 1) + " null";
    for (const auto& step : ladder)
        if (depth < step.below)
            return gradedVerdict (step.grade, step.headline, detail);

    // Reached by a depth of -10 dB or shallower, which no row of the ladder covers.
    return gradedVerdict (vhgrade::warn, "Very different (or one modulates - modulated plugins never cancel)", detail);
}

juce::String nullFigureText (const VhNullResult& r, bool compact)
{
    if (eitherSideSilent (r))
        return "not compared";
    const double depth = r.nullDepthDb();
    // A bit-exact result skips the compact form, so narrow columns show the same words for it as
    // wide ones.
    if (compact && ! r.bitExact)
        return compactFlooredDbText (depth, vhfloor::nullDb, 1);
    return flooredDbText (depth, vhfloor::nullDb, 1, r.bitExact);
}

/*
 * Words the rows of the comparison table from two plug-ins' results. Small helpers turn one
 * reading into a cell text, and the row builders put A's and B's cells side by side with a
 * verdict. Differences under a row's threshold count as equal. A silent output is carried through
 * as its own case, so that the verdict says why nothing was compared instead of ranking readings
 * that mean nothing.
 */
#include "tabs/VhShootoutRows.h"

#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhSilentOutput.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String valueOr (bool silent, const juce::String& reading)
{
    return silent ? juce::String ("silent") : reading;
}

// Has a meaning only when at least one side is silent: with neither silent it would still name B,
// so callers use the text only after their own test.
juce::String notComparedText (bool silentA, bool silentB)
{
    return silentA && silentB ? juce::String ("not compared - both outputs are silent")
                              : juce::String ("not compared - ") + (silentA ? "A" : "B") + "'s output is silent";
}
} // namespace

juce::String compareRowVerdict (double a, double b, double thresholdDb, const juce::String& suffix,
                                const juce::String& same)
{
    // The smaller value wins. For -80 and -79 dB with a threshold of 1.0 the difference is not
    // below it, so A is named, by 1.0 dB; at -79.5 dB the two would count as the same.
    const auto d = std::abs (a - b);
    if (d < thresholdDb)
        return same;
    return juce::String (a < b ? "A" : "B") + " " + suffix + " by " + formatDb (d, 1);
}

double worstStereoLeakDb (const VhChecksResult& checks)
{
    // With a repeat at -120 dB the left against right difference counts only above -114 dB.
    // Otherwise -300 stands in, low enough that it does not hide the other three readings in the
    // maximum.
    const auto leftVsRight = checks.leftVsRightDb > checks.repeatDb + 6.0 ? checks.leftVsRightDb : -300.0;
    return std::max ({ checks.sameInputSideDb, checks.crosstalkLeftToRightDb, checks.crosstalkRightToLeftDb,
                       leftVsRight });
}

juce::String stereoDifferenceText (double db)
{
    return db <= -299.0 ? juce::String ("bit-exact") : formatDb (db, 1);
}

juce::String phaseDesignText (const VhCurveResult& curve)
{
    const juce::String design = curve.phaseCharacter.isEmpty() ? juce::String ("flat") : curve.phaseCharacter;
    return (curve.inverted && ! curve.noDirectPath ? "INVERTED, " : "") + design;
}

juce::String digitalJunkText (const VhHarmonicsResult& r)
{
    // A spur that did not stand clear is shown by the floor it was read against; any other is
    // checked against the rounding floor of the tone's precision.
    return r.aliasBelowFloor() ? compactBelowFloorText (r.aliasFloorDb)
                               : compactFlooredDbText (r.aliasSpurDb, vhfloor::toneFloorDb (r.precisionBits), 1);
}

bool digitalJunkReadable (const VhHarmonicsResult& r)
{
    return vhIsMeasured (r.aliasSpurDb) && ! isBelowFloor (r.aliasSpurDb, vhfloor::toneFloorDb (r.precisionBits));
}

VhShootoutRow stereoPathsRow (const VhChecksResult& a, const VhChecksResult& b)
{
    const auto la = worstStereoLeakDb (a), lb = worstStereoLeakDb (b);
    // A silent output leaves its paths nothing to differ by: no leak is read there.
    const bool compared = ! a.silentOutput && ! b.silentOutput;
    // Both sides must be under -100 dB to count as alike: -120 and -95 dB give the mixing verdict.
    // Silence is tested first, since its leak says nothing.
    return { "STEREO PATHS", valueOr (a.silentOutput, stereoDifferenceText (la)),
             valueOr (b.silentOutput, stereoDifferenceText (lb)),
             ! compared                    ? notComparedText (a.silentOutput, b.silentOutput)
             : la < -100.0 && lb < -100.0 ? juce::String ("both treat left and right alike")
                                           : juce::String ("channels mix or differ - fine for stereo effects, a bug otherwise"),
             VhTab::honesty };
}

std::vector<VhShootoutRow> responseRows (const VhCurveResult& a, const VhCurveResult& b, const std::array<juce::String, 2>& names)
{
    // Silence is judged from the response itself, once per side, and then applies to all four
    // rows.
    const bool silentA = isSilentOutput (a), silentB = isSilentOutput (b);
    // A plug-in that gives nothing back has no tone, level or phase to set beside the other's.
    const auto notCompared = notComparedText (silentA, silentB);
    const bool compared = ! silentA && ! silentB;

    std::vector<VhShootoutRow> rows;
    const auto sa = a.toneShapingDb(), sb = b.toneShapingDb();
    // Shaping of 3.2 and 3.6 dB differs by 0.4 and reads as the same amount; from 0.5 dB on, the
    // plug-in with the larger value is named.
    rows.push_back ({ "TONE SHAPING", valueOr (silentA, formatDb (sa, 1)), valueOr (silentB, formatDb (sb, 1)),
                      ! compared                ? notCompared
                      : std::abs (sa - sb) < 0.5 ? juce::String ("same amount of shaping")
                                                 : names[sa > sb ? 0 : 1] + " shapes the tone more",
                      VhTab::frequency });
    const auto ga = a.gainAt1kDb, gb = b.gainAt1kDb;
    // Two decimals are shown because the match limit is 0.05 dB, which one decimal could not show.
    rows.push_back ({ "GAIN @ 1K", valueOr (silentA, formatDb (ga, 2)), valueOr (silentB, formatDb (gb, 2)),
                      ! compared                 ? notCompared
                      : std::abs (ga - gb) < 0.05 ? juce::String ("level-matched - the difference is not loudness")
                                                  : names[ga > gb ? 0 : 1] + " is louder by " + formatDb (std::abs (ga - gb), 2),
                      VhTab::frequency });
    // The latency is what each plug-in reports, a reading even with no output; running it in
    // parallel with a silent one is no question.
    rows.push_back ({ "LATENCY", juce::String (a.reportedLatency) + " smp", juce::String (b.reportedLatency) + " smp",
                      ! compared                                ? notCompared
                      : a.reportedLatency == b.reportedLatency ? juce::String ("same delay - safe in parallel")
                                                               : juce::String ("different delay - mind parallel routing"),
                      VhTab::frequency });
    const auto pa = phaseDesignText (a), pb = phaseDesignText (b);
    // The texts themselves are compared, so two equal designs still differ when only one of them
    // carries the "INVERTED, " prefix.
    rows.push_back ({ "PHASE", valueOr (silentA, pa), valueOr (silentB, pb),
                      ! compared ? notCompared
                      : pa == pb ? juce::String ("same phase design")
                                 : juce::String ("different phase - they will not sum alike in parallel"),
                      VhTab::frequency });
    return rows;
}

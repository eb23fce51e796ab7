/*
 * Turns measured figures into the short texts and worst-case numbers used to compare two plug-ins.
 */
#include "mainwindow/VhShootoutRows.h"

#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"

#include <algorithm>
#include <cmath>

// The lower value wins, so it suits figures where less is better. With a = -90, b = -84 and a
// threshold of 1, d is 6 and A is named; a difference below the threshold returns `same`.
juce::String compareRowVerdict (double a, double b, double thresholdDb, const juce::String& suffix,
                                const juce::String& same)
{
    const auto d = std::abs (a - b);
    if (d < thresholdDb)
        return same;
    return juce::String (a < b ? "A" : "B") + " " + suffix + " by " + formatDb (d, 1);
}

double worstStereoLeakDb (const VhChecksResult& checks)
{
    // Left against right counts when it exceeds the repeat difference by more than 6 dB; otherwise
    // it may be mere run-to-run variation. With a repeat of -80, a value of -76 is replaced by
    // -300, which cannot win the maximum against ordinary levels.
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
    // Polarity is mentioned when there is a direct path to be inverted.
    return (curve.inverted && ! curve.noDirectPath ? "INVERTED, " : "") + design;
}

juce::String digitalJunkText (const VhHarmonicsResult& r)
{
    return r.aliasBelowFloor() ? compactBelowFloorText (r.aliasFloorDb)
                               : compactFlooredDbText (r.aliasSpurDb, vhfloor::toneFloorDb (r.precisionBits), 1);
}

// Uses the same precision-dependent floor as digitalJunkText.
bool digitalJunkReadable (const VhHarmonicsResult& r)
{
    return vhIsMeasured (r.aliasSpurDb) && ! isBelowFloor (r.aliasSpurDb, vhfloor::toneFloorDb (r.precisionBits));
}

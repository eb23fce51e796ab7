/*
 * Puts into words what a plug-in did to a piece of audio, and what kind of difference lies between
 * two signals. renderVerdict checks in order of weight, from failure and silence to passing the
 * ceiling and near-identity, and only then describes level, range and punch. differenceKind does
 * the second job on top of differenceShares, which turns three dB readings into percentages.
 */
#include "verdicts/VhRenderVerdict.h"

#include "signal/VhMeasurementFloors.h"
#include "signal/VhLoudnessMeter.h"
#include "signal/VhNumberFormat.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
constexpr double levelUnchangedLu = 0.3;
constexpr double tiltHeardDb = 1.0;
constexpr double transparentDb = -60.0;
constexpr double closeNullDb = -60.0;
// Above half, so at most one share can reach it and the order of the tests in differenceKind does
// not affect the result.
constexpr double sharePlainPercent = 60.0;

juce::String oneDecimal (double x)
{
    return formatFixed (x, 1);
}

/** "brighter by ..." or "darker by ..." when the high band moved at least 1 dB against the low. */
juce::String toneText (const VhMaterialResult& r)
{
    // A level change common to both bands cancels out: low +1 and high +3 is brighter by 2 dB.
    const double tilt = r.toneHighDb - r.toneLowDb;
    if (std::abs (tilt) < tiltHeardDb)
        return {};
    return tilt > 0.0 ? "brighter by " + formatDb (tilt, 1) + " top to bottom"
                      : "darker by " + formatDb (-tilt, 1) + " top to bottom";
}

juce::String withTone (juce::String detail, const VhMaterialResult& r)
{
    const auto tone = toneText (r);
    if (tone.isNotEmpty())
        appendDetail (detail, tone);
    return detail;
}

juce::String levelChangeText (double change)
{
    // Zero would read as quieter; renderVerdict calls this only for changes of at least 0.3 LU.
    return change > 0.0 ? oneDecimal (change) + " LU louder" : oneDecimal (-change) + " LU quieter";
}
} // namespace

VhVerdict renderVerdict (const VhMaterialResult& r)
{
    if (r.error.isNotEmpty())
        return failedVerdict ("Render failed", r.error);
    // Loudness, range, punch and tone all need signal on both sides: nothing else is claimed.
    if (r.dryLufs <= vhNoLoudnessReading)
        return gradedVerdict (vhgrade::info, "Not measured (silent input)",
                              "the audio stays below the -70 LUFS gate: there is nothing to compare");
    if (r.wetLufs <= vhNoLoudnessReading)
        return gradedVerdict (vhgrade::info, "Not measured (silent output)",
                              "the plugin gave back silence (below the -70 LUFS gate) on this audio");

    const double change = r.wetLufs - r.dryLufs;
    // An unmeasured range counts as no change, so neither range phrase is used.
    const double rangeChange = r.lraMeasured() ? r.wetLra - r.dryLra : 0.0;
    const double punchChange = r.wetPlrDb - r.dryPlrDb;
    const bool levelKept = std::abs (change) < levelUnchangedLu;

    // Tested before transparency: a render almost equal to a dry signal that is already too hot
    // still gets the warning.
    if (r.wetOver)
        return gradedVerdict (vhgrade::warn,
                              "Pushes the render past the ceiling (" + oneDecimal (r.wetTruePeakDb)
                                  + " dBTP) - it will distort on export",
                              withTone (levelKept ? juce::String() : levelChangeText (change), r));

    if (r.residualDb < transparentDb)
        return gradedVerdict (vhgrade::good, "Transparent on this audio - the render is inaudibly close to the dry",
                              withTone ("difference " + flooredDbText (r.residualDb, vhfloor::renderChangeDb, 1), r));

    // Stays informational unless the range shrinks by 3 LU or more, or the punch drops by 6 dB or
    // more.
    int grade = vhgrade::info;
    juce::String headline = levelKept ? "Keeps the level" : "Makes it " + levelChangeText (change);

    // Kept apart from the headline because the punch step below uses it to choose between ", " and
    // " and ".
    juce::String rangePiece;
    if (rangeChange <= -0.5)
    {
        rangePiece = " and evens the level out";
        if (rangeChange <= -3.0)
            grade = vhgrade::ok;
    }
    else if (rangeChange >= 0.5)
    {
        rangePiece = " and opens the level up";
    }
    headline << rangePiece;

    if (punchChange <= -1.0)
    {
        headline << (rangePiece.isNotEmpty() ? ", " : " and ") << formatDb (-punchChange, 1) << " less transient punch";
        if (punchChange <= -6.0)
            grade = vhgrade::ok;
    }
    else if (punchChange >= 1.0)
    {
        // Matches the phrase set above by its exact text, so both places must be reworded
        // together.
        if (rangePiece == " and evens the level out")
            headline << ", transients still spike through";
    }
    else if (rangePiece.isEmpty() && r.lraMeasured())
    {
        // Claimed only if the range was measured and moved less than 0.5 LU, and the punch less
        // than 1 dB.
        headline << ", dynamics untouched";
    }

    const auto range = r.lraMeasured() ? oneDecimal (r.dryLra) + " -> " + oneDecimal (r.wetLra) + " LU"
                                       : juce::String (materialLraNotMeasured);
    const juce::String given = "range " + range + ", punch "
                             + oneDecimal (r.dryPlrDb) + " -> " + oneDecimal (r.wetPlrDb) + " dB, peak "
                             + oneDecimal (r.wetTruePeakDb) + " dBTP";
    return gradedVerdict (grade, headline, withTone (given, r));
}

std::array<double, 3> differenceShares (const VhNullResult& r)
{
    std::array<double, 3> shares {};
    double total = 0.0;
    const double readings[] = { r.toneDiffDb, r.phaseDiffDb, r.distortionDiffDb };
    for (size_t i = 0; i < shares.size(); ++i)
    {
        // Decibels become power so that shares can be added. Readings of -20, -20 and -30 give
        // 0.01, 0.01 and 0.001, or about 47.6, 47.6 and 4.8 %. An unmeasured reading adds nothing.
        shares[i] = vhIsMeasured (readings[i]) ? std::pow (10.0, readings[i] / 10.0) : 0.0;
        total += shares[i];
    }
    // Returns all zeros instead of dividing by zero; written as a negation so that a NaN total
    // ends here too.
    if (! (total > 0.0))
        return {};
    for (auto& s : shares)
        s = s * 100.0 / total;
    return shares;
}

juce::String differenceKind (const VhNullResult& r)
{
    // Below -60 dB in either null there is too little difference left to sort into kinds.
    if (r.error.isNotEmpty() || ! r.hasBandNull() || r.fullBandNullDb < closeNullDb || r.bandNullDb < closeNullDb)
        return {};

    // The names follow the order of the readings array in differenceShares; change both together.
    const auto [tone, phase, other] = differenceShares (r);
    const juce::String shares = "tone " + percentText (tone) + ", phase " + percentText (phase)
                              + ", distortion/noise/motion " + percentText (other);

    if (tone >= sharePlainPercent)
        return "mostly a TONE difference - an EQ would close most of it (" + shares + ")";
    if (phase >= sharePlainPercent)
        return "mostly PHASE / timing - same tone, different phase; can sound alike alone, not in parallel ("
             + shares + ")";
    if (other >= sharePlainPercent)
        return "mostly DISTORTION, noise or modulation - no EQ closes it (" + shares + ")";
    // Reached when no share gets to 60 %, as with 47.6, 47.6 and 4.8.
    return "a mix: " + shares;
}

juce::String percentText (double x)
{
    return wholeText (x) + " %";
}

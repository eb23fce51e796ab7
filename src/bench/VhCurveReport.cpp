/*
 * Turns a finished curve result into the text that the bench mode prints. One function builds the
 * labelled report and the other a short listing at fixed frequencies; both only read the result
 * and return a string, so printing is left to the caller. Checks that did not run are marked in
 * the result by a negative or unmeasured value, and their report lines are then left out.
 */
#include "bench/VhCurveReport.h"

#include "signal/VhBlockRunner.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

juce::String curveReportText (const VhCurveResult& r, const juce::String& formatName, double requestedRate)
{
    juce::String text;
    // Low starts above high, so if no point falls in the band the two stay crossed, and the test
    // magLow <= magHigh below tells that nothing was measured.
    double magLow = 1e9, magHigh = -1e9, phaseLow = 1e9, phaseHigh = -1e9;
    // Stops at the shortest of the three lists, so uneven lists are never read past their end.
    for (size_t i = 0; i < r.hz.size() && i < r.db.size() && i < r.deg.size(); ++i)
    {
        // The upper edge follows the requested rate, not the result's own: at 48000 Hz the band
        // ends at 19200 Hz.
        if (r.hz[i] < 50.0 || r.hz[i] > 0.4 * requestedRate)
            continue;
        magLow = std::min (magLow, (double) r.db[i]);
        magHigh = std::max (magHigh, (double) r.db[i]);
        phaseLow = std::min (phaseLow, (double) r.deg[i]);
        phaseHigh = std::max (phaseHigh, (double) r.deg[i]);
    }

    // A spread of 16 samples or less gets no note; 40.6 is shown as ~41. The note is added only to
    // the line with a measured latency, as the other two latency lines give no figure it could
    // explain.
    const juce::String groupDelayNote = r.groupDelaySpread > 16.0
        ? "  (group delay: lows trail highs by ~" + juce::String (std::llround (r.groupDelaySpread)) + " smp - phase character, not PDC)"
        : juce::String();

    text << ("plugin:        " + r.pluginName + " (" + formatName + ")\n");
    text << ("channel:       " + r.channel + "\n");
    text << ("level:         " + generalText (r.levelDb) + " dBFS @ " + generalText (r.sampleRate) + " Hz\n");
    text << ("gain @ 1 kHz:  " + formatFixed (r.gainAt1kDb, 2) + " dB\n");
    if (magLow <= magHigh)
    {
        text << ("in-band mag:   " + formatFixed (magLow, 2) + " .. " + formatFixed (magHigh, 2) + " dB\n");
        text << ("in-band phase: " + formatFixed (phaseLow, 1) + " .. " + formatFixed (phaseHigh, 1) + " deg\n");
    }
    else
    {
        text << "in-band mag:   not measured (no point between 50 Hz and 0.4 of the rate)\n";
        text << "in-band phase: not measured (no point between 50 Hz and 0.4 of the rate)\n";
    }
    // Without a direct path the output is no delayed copy of the input: there is no delay to time.
    if (r.noDirectPath)
        text << ("latency:       reported " + juce::String (r.reportedLatency) + " smp, " + VhRenderText::noDirectPath + "\n");
    else if (! r.latencyReadable())
        text << ("latency:       reported " + juce::String (r.reportedLatency) + " smp, "
                 + unreadableLatencyText (r.latencyCorrelation, r.measuredLatency) + "\n");
    else
        text << ("latency:       reported " + juce::String (r.reportedLatency) + " smp, measured "
                 + formatFixed (r.measuredLatency, 1) + " smp" + groupDelayNote + "\n");
    text << ("CPU:           " + formatFixed (r.cpuNsPerSample, 1) + " ns/smp (median)\n");
    if (r.cpuNote.isNotEmpty())
        text << ("CPU note:      " + r.cpuNote + "\n");
    // The missing direct path is tested first, so the inverted flag is not shown when there is no
    // polarity to judge.
    text << (juce::String ("polarity:      ")
                + (r.noDirectPath ? "not judged (no direct path)" : r.inverted ? "INVERTED (!)" : "normal") + "\n");

    if (r.phaseCharacter.isNotEmpty())
        text << ("phase:         " + r.phaseCharacter + " phase (dev vs flat " + formatFixed (r.phaseDevLinearDeg, 1)
                    + " deg, vs min-phase " + formatFixed (r.phaseDevMinPhaseDeg, 1) + " deg)\n");
    // A negative figure means the check did not run, while 0 is a real result and gets its line.
    // The same holds for the L/R, offline, level and adaptivity checks below. The wording here
    // follows the timeVariant flag, not the printed figure.
    if (r.repeatabilityDb >= 0.0)
        text << ("repeatability: " + formatFixed (r.repeatabilityDb, 4) + " dB"
                    + (r.timeVariant ? "  TIME-VARIANT - H(f) is not a trustworthy linear response" : "  (repeatable)") + "\n");
    // The limit itself still passes: 0.20 dB reads "(same)", 0.25 dB reads "LEFT AND RIGHT
    // DIFFER".
    if (r.leftRightDb >= 0.0)
        text << ("L/R check:     " + formatFixed (r.leftRightDb, 2) + " dB"
                    + (r.leftRightDb > 0.2 ? "  LEFT AND RIGHT DIFFER" : "  (same)") + "\n");
    // The level figure alone decides whether the line appears; whether a bounce differs is asked
    // of bounceDiffers().
    if (r.offlineLevelDb >= 0.0)
        text << ("offline check: " + formatFixed (r.offlineLevelDb, 2) + " dB, latency " + juce::String (r.offlineLatency)
                    + " smp, difference " + flooredDbText (r.offlineDifferenceDb, vhfloor::nullDb, 1) + " re signal"
                    + (r.bounceDiffers() ? "  A BOUNCE DIFFERS FROM REAL TIME" : "  (same)") + "\n");
    // This difference is in dB relative to the signal, where negative values are ordinary
    // readings, so the sign cannot mark a missing check and vhIsMeasured is asked instead.
    if (vhIsMeasured (r.musicDifferenceDb))
        text << ("music check:   " + formatFixed (r.musicDifferenceDb, 1) + " dB re signal, beyond the curve"
                    + (r.reactsToMusic() ? "  REACTS TO MUSIC-LIKE AUDIO" : "  (same)") + "\n");
    if (r.levelDependenceDb >= 0.0)
        text << ("level check:   " + formatFixed (r.levelDependenceDb, 2) + " dB at " + generalText (r.levelCheckDb) + " dBFS"
                    + (r.levelDependenceDb > 0.2 ? "  LEVEL-DEPENDENT - this curve is one level only" : "  (holds)") + "\n");
    // The limit is 2 dB here, ten times that of the level check, so 1.5 dB between sweep and
    // multitone still reads as stimulus-independent.
    if (r.adaptivityDb >= 0.0)
        text << ("adaptivity:    " + formatFixed (r.adaptivityDb, 2) + " dB sweep-vs-multitone"
                    + (r.adaptivityDb > 2.0 ? "  SIGNAL-ADAPTIVE - curve depends on the program (multitone snapshot shown)"
                                             : "  (stimulus-independent)")
                    + "\n");
    // Unlike the optional checks above, a missing floor gets a line of its own, because the reader
    // then needs the warning about low readings.
    if (r.hasMeasurementFloor())
        text << ("floor:         " + formatFixed (r.floorDb, 1) + " dB re excitation - the instrument's own floor on this run ("
                    + juce::String (r.floorClampCount) + " of " + juce::String ((int) r.hz.size())
                    + " points sat below it and are reported AS the floor, not as a number)\n");
    else
        text << ("floor:         not measured (sweep-only run) - treat anything below ~-70 dB as unresolved\n");
    // The total is the size of the res list; without that list the line is left out.
    if (! r.res.empty())
        text << ("resolution:    " + juce::String (r.unresolvedCount) + " of " + juce::String ((int) r.res.size())
                    + " points move more than 1 dB across one bin or under the smoothing - the display"
                      " does not resolve the curve there; read those with a single-tone probe\n");
    return text;
}

juce::String curveListingText (const VhCurveResult& r)
{
    juce::String text;
    text << "curve (Hz, dB, deg):\n";
    // An empty curve returns the heading alone. This must come before the loop, which indexes db
    // and deg without a check and so needs both to be as long as hz.
    if (r.hz.empty())
        return text;
    // Each row is labelled with the target, not with the frequency of the point found: a curve
    // ending at 18000 Hz still gets a 20000 row, filled from its nearest point.
    for (int target : { 30, 100, 300, 1000, 3000, 10000, 20000 })
    {
        const auto nearest = r.nearestPointTo (target);
        text << ("  " + juce::String (target) + "  " + formatFixed (r.db[nearest], 2) + "  " + formatFixed (r.deg[nearest], 1) + "\n");
    }
    return text;
}

/*
 * Formats a finished checks result as the plain text report, measuring and changing nothing.
 * checksReportText sets the order of the lines and asks one helper for each larger part, and flags
 * in the result decide which parts appear and how they are worded. Those flags need testing before
 * the figures they guard: silent output, a missing direct path or an unreadable latency replaces a
 * number with words. The "(!)" notes mark findings within a line, while the verdict is left to the
 * caller.
 */
#include "bench/VhChecksReport.h"
#include "signal/VhMeasurementFloors.h"

#include "analyzers/VhDistortionOnset.h"
#include "signal/VhBlockRunner.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{

/** A readable latency that lies more than 3 samples from the reported one. */
bool reportedDiffersFromMeasured (const VhChecksResult& r)
{
    // Compares with the latency reported after audio has run. A plug-in that reports 0, then 512,
    // and measures 512 is therefore no mismatch; latencyLine points out that change as drift
    // instead.
    return r.latencyReadable() && latencyMismatch (r.measuredLatency, r.reportedLatencyAfterAudio);
}

juce::String latencyLine (const VhChecksResult& r)
{
    // With silent output there is nothing to time, so only the two reported figures are printed
    // and the notes below are skipped.
    if (r.silentOutput)
        return "latency:     reported " + juce::String (r.reportedLatency) + " -> " + juce::String (r.reportedLatencyAfterAudio)
               + " smp, " + VhRenderText::silentOutput + "\n";
    // A missing direct path is tested before an unreadable latency, and the measured figure is
    // printed only when neither applies.
    juce::String line = "latency:     reported " + juce::String (r.reportedLatency) + " -> "
                        + juce::String (r.reportedLatencyAfterAudio) + " smp, ";
    if (r.noDirectPath)
        line << VhRenderText::noDirectPath;
    else if (r.latencyUnreadable())
        line << unreadableLatencyText (r.correlation, r.measuredLatency);
    else
        line << "measured " << formatFixed (r.measuredLatency, 1) << " smp (coherence " << formatFixed (r.correlation, 3)
             << ", energy peak " << formatFixed (r.correlationDelay, 1) << ")";
    // An unreadable latency has already been described in words, so the search limit note would
    // add a doubt about a figure that is not shown.
    if (r.latencyAtSearchLimit && ! r.latencyUnreadable())
        line << "  (!) at search limit - true latency may be larger";
    if (r.reportedLatency != r.reportedLatencyAfterAudio)
        line << "  (!) drifts after audio";
    const bool mismatch = reportedDiffersFromMeasured (r);
    // At the search limit the true latency may be larger than the measured one, so a difference
    // from the reported figure proves nothing and is not flagged.
    if (mismatch && ! r.latencyAtSearchLimit)
        line << "  (!) reported != measured";
    // Explains a delay in the lows only while the latency itself agrees, so it does not compete
    // with a mismatch. It takes more than 16 samples: 40 prints "~40 smp", while 16 prints
    // nothing.
    if (! mismatch && ! r.latencyUnreadable() && r.extraLowDelay > 16.0)
        line << "  (group delay: lows trail highs by ~" << wholeText (r.extraLowDelay)
             << " smp - phase character, not PDC)";
    return line + "\n";
}

juce::String bypassLine (const VhChecksResult& r)
{
    if (! r.bypassTested)
        return "bypass null: no bypass parameter exposed\n";
    // The processed latency is a number only when there was output and a direct path to time;
    // otherwise the reason stands in its place.
    const auto processedAt = r.silentOutput   ? juce::String ("processed: ") + VhRenderText::silentOutput
                             : r.noDirectPath ? juce::String ("processed: ") + VhRenderText::noDirectPath
                                              : "processed at " + formatFixed (r.measuredLatency, 1);
    // The limit is strict: a null of -45 dB is flagged as colouring the signal, while exactly -60
    // dB still counts as honest.
    return "bypass null: " + flooredDbText (r.bypassNullDb, vhfloor::nullDb, 1)
           + (r.bypassNullDb > -60.0 ? "  (!) bypass colors the signal" : "  (honest bypass)") + ", lands at "
           + formatFixed (r.bypassLatency, 1) + " smp (" + processedAt + ")\n";
}

juce::String polarityLines (const VhChecksResult& r)
{
    // Silence is tested before the missing direct path, and the inverted flag is read only once
    // both are ruled out, as polarity means nothing without a signal to compare.
    if (r.silentOutput)
        return juce::String ("polarity:    ") + VhRenderText::silentOutput + "\n";
    if (r.noDirectPath)
        return "direct path: none (coherence " + formatFixed (r.correlation, 2) + ") - latency and polarity not judged\n"
               "polarity:    not judged\n";
    return juce::String ("polarity:    ") + (r.inverted ? "INVERTED (!) - cancels in parallel chains" : "normal") + "\n";
}

juce::String noiseLine (const VhChecksResult& r)
{
    // Exactly -140 dBFS still prints as a figure; only lower readings become "silent", and the
    // hiss note is not considered for them.
    if (r.selfNoiseDb < -140.0)
        return "self-noise:  silent (< -140 dBFS)\n";
    return "self-noise:  " + formatFixed (r.selfNoiseDb, 1) + " dBFS" + (r.hasHiss() ? "  (hiss: never silent)" : "") + "\n";
}

/** What music-like material does to the level and the peaks. */
juce::String programLine (const VhChecksResult& r)
{
    juce::String text;
    // A change is a reading only where both of its ends are.
    const auto change = [] (double in, double out) {
        // From -18 to -16.5 LUFS is a change of 1.5 LU. If either end is not a printable reading,
        // the difference would be meaningless, so the not-measured text is used.
        return isPrintableReading (in) && isPrintableReading (out) ? formatSignedFixed (out - in, 2) : notMeasuredText;
    };
    // The reduced level is held as a negative number and negated for the words "dB down": -20
    // reads "20 dB down".
    text << "program:     " << formatFixed (r.programInLufs, 2) << " -> " << formatFixed (r.programOutLufs, 2) << " LUFS ("
         << change (r.programInLufs, r.programOutLufs) << " LU; " << wholeText (-r.reducedLevelDb) << " dB down "
         << change (r.reducedInLufs, r.reducedOutLufs) << " LU)";
    // Uses the worst loudness gain, and a gain of exactly 0.5 LU is still let through without a
    // note.
    if (r.worstLoudnessGainLu() > 0.5)
        text << "  (!) louder than it goes in";
    text << ", out peak " << flooredDbText (r.outputPeakDb, vhfloor::selfNoiseDb, 2, false, "dBFS") << ", true peak "
         << flooredDbText (r.outputTruePeakDb, vhfloor::selfNoiseDb, 2, false, "dBTP") << " (in "
         << formatFixed (r.inputTruePeakDb, 2) << ")";
    if (r.interSampleOvers())
        text << "  (!) inter-sample overs";
    return text + "\n";
}

// Each block is guarded by its own flag, so tests that were not run leave no line. The program
// line alone always appears, in one of two forms.
juce::String drivenLines (const VhChecksResult& r)
{
    juce::String text;
    // A level of 0 dB stands for material that was not driven, and the line is left out.
    if (r.drivenLevelDb != 0.0)
    {
        // The peak shown is the level less 1 dB, so a level of -6 prints as -7. The level match
        // figure uses the same offset, which keeps the two comparable.
        text << "driven:      music at " << formatSignedDbfs (r.drivenLevelDb - 1.0) << " peaks in (level + peaks)";
        if (r.autoGainFound)
            text << ", " << formatSignedDbfs (r.autoGainLevelDb - 1.0) << " (level match)";
        text << "\n";
    }

    text << (r.silentOutput ? "program:     " + formatFixed (r.programInLufs, 2) + " LUFS in, out " + VhRenderText::silentOutput + "\n"
                            : programLine (r));

    if (r.ceilingFound)
    {
        text << "ceiling:     " << r.ceilingControl << " " << formatFixed (r.ceilingDb, 2) << " dB";
        if (r.truePeakMode)
            text << ", " << r.truePeakControl << " on";
        // Only one note is given: going over the ceiling in plain output takes precedence over a
        // true peak that does so.
        if (r.outputOverCeiling())
            text << "  (!) output goes over it";
        else if (r.truePeakOverCeiling())
            text << "  (!) true peak goes over it";
        text << "\n";
    }

    if (r.linearPhaseTested)
    {
        text << "linear ph.:  " << r.linearPhaseControl
             << (r.linearPhaseValueText.isNotEmpty() ? " -> " + r.linearPhaseValueText : juce::String()) << ": ";
        // A flat EQ is ruled out first, since with no curve there is no phase for the linear mode
        // to change. The phase and latency figures are printed only when the control was judged
        // and had an effect.
        if (r.flatEq)
            text << "not judged (flat EQ)";
        else if (r.linearChangesNothing)
            text << "changes nothing  (!)";
        else
            text << "phase moves up to " << formatFixed (r.linearPhaseDiffDeg, 1) << " deg, latency "
                 << formatFixed (r.linearOffLatency, 1) << " -> " << formatFixed (r.linearOnLatency, 1) << " smp, "
                 << (r.isLinear ? juce::String ("linear")
                                : "not linear (" + formatFixed (r.linearDeviationDeg, 1) + " deg off flat)");
        text << "\n";
    }

    if (r.mixTested)
    {
        text << "mix:         " << r.mixControl << " at " << r.mixValueText << " (" << formatSignedDbfs (r.mixLevelDbfs)
             << " sweep): ";
        // Three notches are the least that count as combing. With two dips the line reads "in
        // time" and still gives their number and the worst depth.
        if (r.mixNotches >= 3)
            text << juce::String (r.mixNotches) << " notches from " << wholeText (r.mixFirstNotchHz) << " Hz, worst "
                 << formatFixed (r.mixDeepestDipDb, 1) << " dB, offset ~" << formatFixed (r.mixCombDelayMs, 2) << " ms  (!) combs";
        else
            text << "in time (" << juce::String (r.mixNotches) << " dips, worst " << formatFixed (r.mixDeepestDipDb, 1)
                 << " dB)";
        text << "\n";
    }

    if (r.autoGainFound)
    {
        text << "auto gain:   " << r.autoGainControl << " on -> " << formatFixed (r.autoGainOutLufs, 2) << " LUFS ("
             << formatSignedFixed (r.autoGainLevelDiffLu(), 2) << " LU vs in)";
        // A missed level match is reported first; the ceiling is named as the cause only when that
        // note does not apply.
        if (r.notLevelMatched())
            text << "  (!) not level-matched";
        else if (r.levelMatchHeldByCeiling())
            text << "  held by its own ceiling";
        text << "\n";
    }
    return text;
}
} // namespace

juce::String checksReportText (const VhChecksResult& r, const juce::String& formatName)
{
    juce::String text;
    text << "plugin:      " << r.pluginName << " (" << formatName << ")\n";
    text << "rate:        " << generalText (r.sampleRate) << " Hz\n";
    text << latencyLine (r);
    text << bypassLine (r);
    text << polarityLines (r);
    text << "DC (signal): " << flooredDbText (r.dcSignalDb, vhfloor::dcDb, 1, false, "dBFS") << "\n";
    text << "DC (idle):   " << flooredDbText (r.dcIdleDb, vhfloor::dcDb, 1, false, "dBFS") << "\n";
    text << noiseLine (r);
    // Silent channels would make the left-to-right and crosstalk figures meaningless, so the line
    // says silent instead. Without a stereo test there is no line at all.
    if (r.stereoTested && r.silentOutput)
        text << "stereo:      " << VhRenderText::silentOutput << "\n";
    else if (r.stereoTested)
        text << "stereo:      left alone vs right alone " << flooredDbText (r.leftVsRightDb, vhfloor::nullDb, 1) << " (repeat "
             << flooredDbText (r.repeatDb, vhfloor::nullDb, 1) << "), crosstalk L->R "
             << flooredDbText (r.crosstalkLeftToRightDb, vhfloor::nullDb, 1) << " / R->L "
             << flooredDbText (r.crosstalkRightToLeftDb, vhfloor::nullDb, 1) << "\n";
    // The driven, program, ceiling, linear phase, mix and auto gain lines belong to the driven
    // test, so all of them are missing when it did not run.
    if (r.drivenTested)
        text << drivenLines (r);
    return text;
}

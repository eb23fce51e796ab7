#include "bench/VhChecksReport.h"

#include "analyzers/VhDistortionOnset.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
juce::String fixed (double value, int decimals) { return juce::String (value, decimals); }

juce::String signedFixed (double value, int decimals) { return (value >= 0.0 ? "+" : "") + fixed (value, decimals); }

/** A direct path whose measured latency lies more than 3 samples from the reported one. */
bool reportedDiffersFromMeasured (const VhChecksResult& r)
{
    return ! r.noDirectPath && latencyMismatch (r.measuredLatency, r.reportedLatencyAfterAudio);
}

juce::String latencyLine (const VhChecksResult& r)
{
    juce::String line = "latency:     reported " + juce::String (r.reportedLatency) + " -> "
                        + juce::String (r.reportedLatencyAfterAudio) + " smp, measured " + fixed (r.measuredLatency, 1)
                        + " smp (coherence " + fixed (r.correlation, 3) + ", energy peak "
                        + fixed (r.correlationDelay, 1) + ")";
    if (r.latencyAtSearchLimit)
        line << "  (!) at search limit - true latency may be larger";
    if (r.reportedLatency != r.reportedLatencyAfterAudio)
        line << "  (!) drifts after audio";
    const bool mismatch = reportedDiffersFromMeasured (r);
    if (mismatch && ! r.latencyAtSearchLimit)
        line << "  (!) reported != measured";
    if (! mismatch && r.extraLowDelay > 16.0)
        line << "  (group delay: lows trail highs by ~" << wholeText (r.extraLowDelay)
             << " smp - phase character, not PDC)";
    return line + "\n";
}

juce::String bypassLine (const VhChecksResult& r)
{
    if (! r.bypassTested)
        return "bypass null: no bypass parameter exposed\n";
    return "bypass null: " + fixed (r.bypassNullDb, 1) + " dB"
           + (r.bypassNullDb > -60.0 ? "  (!) bypass colors the signal" : "  (honest bypass)") + ", lands at "
           + fixed (r.bypassLatency, 1) + " smp (processed at " + fixed (r.measuredLatency, 1) + ")\n";
}

juce::String polarityLines (const VhChecksResult& r)
{
    if (r.noDirectPath)
        return "direct path: none (coherence " + fixed (r.correlation, 2) + ") - latency and polarity not judged\n"
               "polarity:    not judged\n";
    return juce::String ("polarity:    ") + (r.inverted ? "INVERTED (!) - cancels in parallel chains" : "normal") + "\n";
}

juce::String noiseLine (const VhChecksResult& r)
{
    if (r.selfNoiseDb < -140.0)
        return "self-noise:  silent (< -140 dBFS)\n";
    return "self-noise:  " + fixed (r.selfNoiseDb, 1) + " dBFS" + (r.hasHiss() ? "  (hiss: never silent)" : "") + "\n";
}

juce::String drivenLines (const VhChecksResult& r)
{
    juce::String text;
    if (r.drivenLevelDb != 0.0)
    {
        text << "driven:      music at " << formatSignedDbfs (r.drivenLevelDb - 1.0) << " peaks in (level + peaks)";
        if (r.autoGainFound)
            text << ", " << formatSignedDbfs (r.autoGainLevelDb - 1.0) << " (level match)";
        text << "\n";
    }

    text << "program:     " << fixed (r.programInLufs, 2) << " -> " << fixed (r.programOutLufs, 2) << " LUFS ("
         << signedFixed (r.programOutLufs - r.programInLufs, 2) << " LU; " << wholeText (-r.reducedLevelDb)
         << " dB down " << signedFixed (r.reducedOutLufs - r.reducedInLufs, 2) << " LU)";
    if (r.worstLoudnessGainLu() > 0.5)
        text << "  (!) louder than it goes in";
    text << ", out peak " << fixed (r.outputPeakDb, 2) << " dBFS, true peak " << fixed (r.outputTruePeakDb, 2)
         << " dBTP (in " << fixed (r.inputTruePeakDb, 2) << ")";
    if (r.interSampleOvers())
        text << "  (!) inter-sample overs";
    text << "\n";

    if (r.ceilingFound)
    {
        text << "ceiling:     " << r.ceilingControl << " " << fixed (r.ceilingDb, 2) << " dB";
        if (r.truePeakMode)
            text << ", " << r.truePeakControl << " on";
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
        if (r.flatEq)
            text << "not judged (flat EQ)";
        else if (r.linearChangesNothing)
            text << "changes nothing  (!)";
        else
            text << "phase moves up to " << fixed (r.linearPhaseDiffDeg, 1) << " deg, latency "
                 << fixed (r.linearOffLatency, 1) << " -> " << fixed (r.linearOnLatency, 1) << " smp, "
                 << (r.isLinear ? juce::String ("linear")
                                : "not linear (" + fixed (r.linearDeviationDeg, 1) + " deg off flat)");
        text << "\n";
    }

    if (r.mixTested)
    {
        text << "mix:         " << r.mixControl << " at " << r.mixValueText << " (" << formatSignedDbfs (r.mixLevelDbfs)
             << " sweep): ";
        if (r.mixNotches >= 3)
            text << juce::String (r.mixNotches) << " notches from " << wholeText (r.mixFirstNotchHz) << " Hz, worst "
                 << fixed (r.mixDeepestDipDb, 1) << " dB, offset ~" << fixed (r.mixCombDelayMs, 2) << " ms  (!) combs";
        else
            text << "in time (" << juce::String (r.mixNotches) << " dips, worst " << fixed (r.mixDeepestDipDb, 1)
                 << " dB)";
        text << "\n";
    }

    if (r.autoGainFound)
    {
        text << "auto gain:   " << r.autoGainControl << " on -> " << fixed (r.autoGainOutLufs, 2) << " LUFS ("
             << signedFixed (r.autoGainLevelDiffLu(), 2) << " LU vs in)";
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
    text << "DC (signal): " << fixed (r.dcSignalDb, 1) << " dBFS\n";
    text << "DC (idle):   " << fixed (r.dcIdleDb, 1) << " dBFS\n";
    text << noiseLine (r);
    if (r.stereoTested)
        text << "stereo:      left alone vs right alone " << fixed (r.leftVsRightDb, 1) << " dB (repeat "
             << fixed (r.repeatDb, 1) << "), crosstalk L->R " << fixed (r.crosstalkLeftToRightDb, 1) << " / R->L "
             << fixed (r.crosstalkRightToLeftDb, 1) << " dB\n";
    if (r.drivenTested)
        text << drivenLines (r);
    return text;
}

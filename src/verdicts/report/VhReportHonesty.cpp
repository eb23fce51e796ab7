// The trust-checks section of the markdown report.
#include "signal/VhBlockRunner.h"
#include "signal/VhChecksResult.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/report/VhReportSections.h"

#include <algorithm>

namespace
{
// Builds one line from four levels, each passed through noneOrDbText. appendHonestySection calls
// it only when the stereo paths were tested and the output was not silent, so neither case is
// handled here.
juce::String stereoText (const VhChecksResult& r)
{
    juce::String text = "same signal in both inputs -> side output " + noneOrDbText (r.sameInputSideDb)
                        + " re mid; left-only in -> right out " + noneOrDbText (r.crosstalkLeftToRightDb)
                        + "; right-only in -> left out " + noneOrDbText (r.crosstalkRightToLeftDb)
                        + "; left path vs right path on the same noise " + noneOrDbText (r.leftVsRightDb);
    // A repeat level of -200 dB or less adds nothing. Above that, the left path did not match
    // itself on a second run, so the reader gets that figure as the yardstick for the left vs
    // right difference.
    if (r.repeatDb > -200.0)
        text << " (the left path against itself, same start: " << noneOrDbText (r.repeatDb)
             << " - the plugin moves by itself, so only a difference well above this is about left and right)";
    return text;
}

/** The music's peaks: the drive less 1 dB, with a plus sign above 0 dBFS. */
juce::String musicPeaksText (double driveDb)
{
    // The sign test uses 1.0, not 0, because 1 dB is taken off afterwards: a drive of 7 gives a
    // peak of +6 dBFS, while a drive of 1 gives 0 dBFS with no sign.
    return (driveDb > 1.0 ? "+" : "") + formatFixed (driveDb - 1.0, 1) + " dBFS";
}

// Writes the loudness line, then the ceiling and auto-gain lines if those controls were found. The
// caller sends a silent output elsewhere, so the output loudness here belongs to real audio.
void appendDrivenLines (VhReportOut& out, const VhChecksResult& r)
{
    // A drive of exactly 0 marks the normal pass, whose peaks sit at -1 dBFS. Other values mean
    // the numbers below come from the pushed pass, and the text has to say so.
    const auto peaks = r.drivenLevelDb != 0.0
                           ? musicPeaksText (r.drivenLevelDb) + ", pushed past the clip point; the pass reported for level and peaks"
                           : juce::String ("-1 dBFS");
    // reducedLevelDb is negated because the text already says "down": a stored -20 reads as "20 dB
    // down".
    out << "- Music-like material (peaks " << peaks << ") through it as set: " << formatFixed (r.programInLufs, 1)
        << " -> " << formatFixed (r.programOutLufs, 1) << " LUFS (" << formatFixed (r.loudnessChangeLu(), 1)
        << " LU; K-weighted, one channel as dual mono; " << wholeText (-r.reducedLevelDb) << " dB down "
        << formatFixed (r.loudnessChangeDownLu(), 1) << " LU), output sample peak " << formatFixed (r.outputPeakDb, 2)
        << " dBFS, true peak " << formatFixed (r.outputTruePeakDb, 2) << " dBTP (4x; input true peak "
        << formatFixed (r.inputTruePeakDb, 2) << ")\n";

    if (r.ceilingFound)
    {
        out << "- Its own ceiling control: " << reportSafeText (r.ceilingControl) << " = " << formatFixed (r.ceilingDb, 2) << " dB";
        if (r.truePeakMode)
            out << ", " << reportSafeText (r.truePeakControl) << " is on";
        // The sample-peak test comes first, so when both peaks exceed the ceiling only the
        // stronger statement is printed. "respected" needs both tests to fail.
        out << (r.outputOverCeiling() ? " - the output goes OVER it"
                : r.truePeakOverCeiling() ? " - the true peak goes over it"
                                          : " - respected")
            << "\n";
    }
    if (r.autoGainFound)
    {
        // The bracket opened here stays open until the pass level has been added or skipped, so
        // the closing bracket is written separately.
        out << "- With " << reportSafeText (r.autoGainControl) << " switched on: " << formatFixed (r.autoGainOutLufs, 1)
            << " LUFS (" << formatFixed (r.autoGainLevelDiffLu(), 1) << " LU against the input";
        if (r.autoGainLevelDb != 0.0)
            out << ", music at " << musicPeaksText (r.autoGainLevelDb) << " peaks, its worst pass";
        out << ")";
        // Explains a loudness shortfall that the ceiling forces on the plugin, so that a reader
        // does not count it against the auto gain.
        if (r.levelMatchHeldByCeiling())
            out << " - held by its own ceiling: true peak " << formatFixed (r.autoGainTruePeakDb, 2) << " dBTP with "
                << reportSafeText (r.truePeakControl) << " on, so it cannot be as loud as the input; not a miss";
        out << "\n";
    }
}

// Picks local maxima out of the idle noise spectrum, sorts them by level and lists at most five.
// Taking the five highest bins instead could spend the whole list on neighbours of one wide peak.
void appendIdleComponents (VhReportOut& out, const VhChecksResult& r)
{
    const auto& hz = r.noiseSpectrumHz;
    const auto& db = r.noiseSpectrumDb;
    std::vector<size_t> peaks;
    // Both neighbours must exist, so the first and last bins are never peaks, and i + 1 < size
    // also holds for an empty list, where size - 1 would wrap around. The strict test on the left
    // with >= on the right counts a flat top once: -80, -60, -60, -80 gives only index 1.
    for (size_t i = 1; i + 1 < db.size() && i < hz.size(); ++i)
        if (db[i] > db[i - 1] && db[i] >= db[i + 1])
            peaks.push_back (i);
    // A spectrum that only rises, only falls or is flat has no inner peak, and then the line is
    // left out altogether.
    if (peaks.empty())
        return;
    // Sorts indices rather than levels, so each one still finds its frequency in hz. The stable
    // sort keeps peaks of equal level in spectrum order.
    std::stable_sort (peaks.begin(), peaks.end(), [&db] (size_t a, size_t b) { return db[a] > db[b]; });
    juce::StringArray listed;
    for (size_t k = 0; k < std::min<size_t> (5, peaks.size()); ++k)
        listed.add (reportFrequencyText (hz[peaks[k]]) + " " + formatFixed (db[peaks[k]], 1) + " dBFS");
    out << "- Loudest idle components: " << listed.joinIntoString (", ") << "\n";
}
} // namespace

// Writes the section for one slot. Silent output is tested before a missing direct path
// throughout, because silence rules out more of the measurements.
void appendHonestySection (VhReportOut& out, const VhReportInput& input, int slot)
{
    const auto* found = findResultForSlot (input.checks, slot);
    // Without a usable result the slot gets no heading either, so the report has no empty section.
    if (found == nullptr || ! resultOk (*found))
        return;
    const auto& r = *found;
    // A silent output has no delay, polarity, stereo paths or loudness: those lines say so.
    const juce::String silent = VhRenderText::silentOutput;
    // The latency cases run from the least to the most readable: silence, no direct path,
    // unreadable latency, then a measured figure. Only the last prints a number as fact, with a
    // warning if it sits at the search limit. The bypass part repeats the first two cases, so the
    // processed delay is never quoted when it was not judged.
    out << "### Honesty checks\n"
        << "- Latency: reported " << r.reportedLatency << " smp before audio, " << r.reportedLatencyAfterAudio
        << " after; "
        << (r.silentOutput            ? silent
            : r.noDirectPath          ? juce::String (VhRenderText::noDirectPath)
            : r.latencyUnreadable()   ? unreadableLatencyText (r.correlation, r.measuredLatency)
                                      : "measured " + formatFixed (r.measuredLatency, 1) + " smp"
                                            + (r.latencyAtSearchLimit ? " (at the search limit - may be larger)" : ""))
        << "\n"
        << "- Bypass: "
        << (r.bypassTested ? "null " + flooredDbText (r.bypassNullDb, vhfloor::nullDb, 1) + " vs input, bypassed signal lands at "
                                 + formatFixed (r.bypassLatency, 1) + " smp ("
                                 + (r.silentOutput   ? "processed: " + silent
                                    : r.noDirectPath ? "processed: " + juce::String (VhRenderText::noDirectPath)
                                                     : "processed at " + formatFixed (r.measuredLatency, 1))
                                 + ")"
                           : juce::String ("no bypass parameter exposed"))
        << "\n";
    // Only silence suppresses the delay spread. An output without a direct path still gets this
    // line.
    if (! r.silentOutput)
        out << "- Lows vs highs delay spread " << formatFixed (r.extraLowDelay, 1) << " smp\n";
    out << "- Polarity " << (r.silentOutput ? silent : r.noDirectPath ? "not judged" : r.inverted ? "INVERTED" : "normal") << "\n";
    // Says once why the lines above carry no figures, with the coherence as evidence in the second
    // case.
    if (r.silentOutput)
        out << "- Silent output: the noise burst came back as silence - latency, polarity, the stereo paths and the loudness "
               "were not measured\n";
    else if (r.noDirectPath)
        out << "- No direct path: the output is not a delayed copy of the input (coherence " << formatFixed (r.correlation, 2)
            << "; a fully wet reverb or delay) - latency and polarity are not facts about it and were not judged\n";
    // The mono test comes before silence, so a plugin whose stereo paths were not tested says that
    // even when its output was silent.
    out << "- Stereo: " << (! r.stereoTested ? juce::String ("not tested (mono plugin)") : r.silentOutput ? silent : stereoText (r)) << "\n"
        << "- DC: " << flooredDbText (r.dcSignalDb, vhfloor::dcDb, 1, false, "dBFS") << " while playing, "
        << flooredDbText (r.dcIdleDb, vhfloor::dcDb, 1, false, "dBFS") << " on silence\n"
        << "- Self-noise on silent input: "
        << (r.selfNoiseDb < -140.0 ? juce::String ("silent (below -140 dBFS)") : formatFixed (r.selfNoiseDb, 1) + " dBFS")
        << "\n";
    // The input loudness holds even if nothing came out, so it is still printed. Only the output
    // side is replaced by the silent text.
    if (r.drivenTested && r.silentOutput)
        out << "- Music-like material through it as set: " << formatFixed (r.programInLufs, 1) << " LUFS in, out " << silent << "\n";
    else if (r.drivenTested)
        appendDrivenLines (out, r);
    // Components are listed only when the self-noise is above the same -140 dBFS limit below which
    // the line before reads "silent".
    if (r.selfNoiseDb > -140.0 && ! r.noiseSpectrumDb.empty())
        appendIdleComponents (out, r);
    out << "\n";
}

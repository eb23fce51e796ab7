/*
 * Turns one record of plug-in checks into a grade, a headline and a detail text. The add functions
 * each read the record and append finished phrases to one shared Findings, and gradeAndHeadline
 * then weighs the lists. A problem outranks a caveat, and notes never touch the grade. addProblems
 * has to run before addRemainingNotes, which looks at whether the problem list is empty, and the
 * headline can only be built once all lists are filled. Phrases appear to the user in the order
 * they were added.
 */
#include "verdicts/VhHonestyVerdict.h"

#include "signal/VhNumberFormat.h"
#include "verdicts/VhVerdictText.h"

#include <algorithm>
#include <cmath>

namespace
{
// Holds the phrases of one verdict. Order matters: with three or more caveats only the first is
// spelled out in the headline, so the earlier add functions decide what is named.
struct Findings
{
    juce::StringArray problems;
    juce::StringArray notes;
    juce::StringArray caveats;
};

juce::String ceilingSetting (const VhChecksResult& r)
{
    return r.ceilingControl + " " + formatFixed (r.ceilingDb, 1) + " dB";
}

// The tests are independent apart from the two ceiling ones, so one record can yield several
// problems. Each phrase must read well both after "One problem: " and in a comma-joined list.
void addProblems (const VhChecksResult& r, Findings& f)
{
    // The latencyAtSearchLimit flag is enough by itself; otherwise more than 3 samples of
    // difference are needed. With 64 reported after audio, 66.5 measured passes and 68 does not.
    if (r.latencyReadable()
        && (r.latencyAtSearchLimit || std::abs (r.measuredLatency - (double) r.reportedLatencyAfterAudio) > 3.0))
        f.problems.add ("lies about its delay");

    // Compared exactly, with no tolerance: both values are the plug-in's own reports, not
    // measurements.
    if (r.reportedLatency != r.reportedLatencyAfterAudio)
        f.problems.add ("changes its reported delay after audio starts");

    if (r.bypassTested && r.bypassNullDb > -60.0)
        f.problems.add ("its bypass still colors the sound");

    // Without a direct path the output is no delayed copy of the input, so its sign says nothing
    // about polarity.
    if (r.inverted && ! r.noDirectPath)
        f.problems.add ("flips polarity");

    // The larger reading decides, so an offset that shows up only when idle, or only with signal,
    // is still found.
    if (std::max (r.dcIdleDb, r.dcSignalDb) > -60.0)
        f.problems.add ("adds DC offset");

    if (r.selfNoiseDb > -90.0)
        f.problems.add ("makes noise on pure silence");

    if (r.stereoTested && r.silentDrivenChannel.isNotEmpty())
        f.problems.add ("its " + r.silentDrivenChannel + " output stays silent when only the "
                        + r.silentDrivenChannel + " input is driven");

    // One ceiling gives one problem at most: the sample peak finding wins and the true peak one is
    // tried only without it. addTruePeakNotes stays quiet when either holds.
    if (r.outputOverCeiling())
        f.problems.add ("goes over its own ceiling (" + formatFixed (r.outputPeakDb, 2) + " dBFS out, "
                        + ceilingSetting (r) + drivenLevelText (r, r.drivenLevelDb) + ")");
    else if (r.truePeakOverCeiling())
        f.problems.add ("its true peak passes its ceiling with " + r.truePeakControl + " on ("
                        + formatFixed (r.outputTruePeakDb, 2) + " dBTP, " + ceilingSetting (r)
                        + drivenLevelText (r, r.drivenLevelDb) + ")");

    // A flat EQ is left out because all its phase modes look the same; addRemainingNotes says "not
    // judged" for it instead.
    if (r.linearPhaseTested && ! r.flatEq && r.linearChangesNothing)
        f.problems.add ("its " + r.linearPhaseControl + " changes nothing - set to " + r.linearPhaseValueText
                        + " it plays the same phase with the same latency");

    // Three notches are the least that count as a comb. Fewer lead to the "stays in time" note in
    // addRemainingNotes, so a tested mix gets exactly one of the two.
    if (r.mixTested && r.mixNotches >= 3)
    {
        const juce::String apart = r.mixCombDelayMs > 0.0
                                     ? ", dry and processed about " + formatFixed (r.mixCombDelayMs, 1) + " ms apart"
                                     : juce::String();
        f.problems.add ("its " + r.mixControl + " is out of time: at " + r.mixValueText + " it combs ("
                        + juce::String (r.mixNotches) + " notches from " + wholeText (r.mixFirstNotchHz)
                        + " Hz, down to " + formatFixed (r.mixDeepestDipDb, 1) + " dB" + apart + ")");
    }

    if (r.notLevelMatched())
    {
        // The sign picks the word "louder" or "quieter", and only the magnitude is printed.
        const double d = r.autoGainLevelDiffLu();
        // Peaks go in 1 dB below the drive, so an autoGainLevelDb of 7 is told as +6.0 dBFS. The
        // plus is added by hand for values above 1; a level of exactly 0 drops the clause.
        const juce::String music = r.autoGainLevelDb == 0.0
                                     ? juce::String()
                                     : " (music at " + juce::String (r.autoGainLevelDb > 1.0 ? "+" : "")
                                           + formatFixed (r.autoGainLevelDb - 1.0, 1) + " dBFS peaks in)";
        f.problems.add ("with " + r.autoGainControl + " on it plays " + formatFixed (std::abs (d), 1)
                        + (d > 0.0 ? " LU louder" : " LU quieter") + " than it goes in - not level-matched" + music);
    }
}

// Both readings go to the notes, but they share one flag so that the caveat appears once even when
// both are high.
void addStereoNotes (const VhChecksResult& r, Findings& f)
{
    if (! r.stereoTested || r.silentOutput)
        return;

    bool differs = false;
    // The difference must also stand 6 dB above repeatDb, or a plug-in that varies between runs
    // would be blamed for its channels. With repeatDb at -30 the bar is -24: a reading of -26 is
    // ignored, one of -20 is noted.
    if (r.leftVsRightDb > -40.0 && r.leftVsRightDb > r.repeatDb + 6.0)
    {
        f.notes.add ("left and right differ (" + formatDb (r.leftVsRightDb, 1) + ")");
        differs = true;
    }

    // The worse direction counts, so a leak one way only is enough.
    const double leak = std::max (r.crosstalkRightToLeftDb, r.crosstalkLeftToRightDb);
    if (leak > -60.0)
    {
        f.notes.add ("one channel leaks into the other (" + formatDb (leak, 1) + ")");
        differs = true;
    }

    // A fully wet reverb or delay mixes and decorrelates its channels by design: the readings stay
    // in the detail, but they are no caveat against it.
    if (differs && ! r.noDirectPath)
        f.caveats.add ("it treats left and right differently");
}

void addLoudnessNotes (const VhChecksResult& r, Findings& f)
{
    // Gains up to 0.5 LU are not mentioned at all.
    if (! (r.drivenTested && ! r.silentOutput && r.worstLoudnessGainLu() > 0.5))
        return;

    // reducedLevelDb is negated for the text: -20 reads as 20 dB down.
    const juce::String numbers = "(" + formatFixed (r.programInLufs, 1) + " -> " + formatFixed (r.programOutLufs, 1)
                               + " LUFS; " + wholeText (-r.reducedLevelDb) + " dB down "
                               + formatFixed (r.reducedInLufs, 1) + " -> " + formatFixed (r.reducedOutLufs, 1) + ")";

    // The caveat falls away when an auto gain exists and matches the level, since the user can
    // then undo the loudness inside the plug-in. The numbers are still given as a note.
    if (! r.autoGainFound || r.notLevelMatched())
    {
        f.caveats.add ("it plays " + formatFixed (r.worstLoudnessGainLu(), 1) + " LU louder than it goes in");
        f.notes.add ("louder on music-like material " + numbers
                     + " - a quick A/B against bypass picks the louder one: match levels before judging");
    }
    else
    {
        f.notes.add ("louder as set " + numbers + " - its " + r.autoGainControl
                     + (r.levelMatchHeldByCeiling() ? " brings it down as far as its own " + r.ceilingControl + " lets it ("
                                                    : juce::String (" brings it back to the input level ("))
                     + formatFixed (r.autoGainLevelDiffLu(), 1) + " LU)");
    }
}

void addTruePeakNotes (const VhChecksResult& r, Findings& f)
{
    // A passed ceiling is already a problem with the same reading in it; repeating it here would
    // count it twice.
    if (r.outputOverCeiling() || r.truePeakOverCeiling())
        return;

    const juce::String switchOff = r.truePeakOffControl.isNotEmpty() && ! r.truePeakMode
                                     ? " - its " + r.truePeakOffControl + " switch is off"
                                     : juce::String();

    // The ceiling note comes first because it is the more specific one. It allows 0.2 dB of
    // excess: with a ceiling of -1.0, a true peak of -0.9 is not noted and -0.5 is.
    if (r.ceilingFound && r.outputTruePeakDb > r.ceilingDb + 0.2)
        f.notes.add ("its true peak passes its " + r.ceilingControl + " (" + formatFixed (r.outputTruePeakDb, 2)
                     + " dBTP vs " + formatFixed (r.ceilingDb, 1) + " dB): it limits samples, not inter-sample peaks"
                     + switchOff);
    else if (r.interSampleOvers())
        f.notes.add ("inter-sample peaks reach " + formatFixed (r.outputTruePeakDb, 2)
                     + " dBTP while no sample passes 0 dBFS - a converter or an encoder clips them" + switchOff);

    // Tested apart from the notes above, so the headline is softened even when the ceiling note
    // took the place of the inter-sample one.
    if (r.interSampleOvers())
        f.caveats.add ("its true peaks pass 0 dBTP");
}

void addRemainingNotes (const VhChecksResult& r, Findings& f)
{
    if (r.hasHiss())
    {
        f.caveats.add ("it hisses on silence");
        // Noise of 30 independent tracks adds up in power, which is 10 * log10 (30), about 14.8
        // dB: hiss at -80 dBFS becomes about -65.
        f.notes.add ("hiss on silence at " + formatFixed (r.selfNoiseDb, 1) + " dBFS - quiet alone, about "
                     + wholeText (r.selfNoiseDb + 10.0 * std::log10 (30.0)) + " dBFS on 30 tracks, and it never stops");
    }

    if (r.mixTested && r.mixNotches < 3)
        f.notes.add ("its " + r.mixControl + " at " + r.mixValueText + " stays in time (no comb)");

    // A linear phase control that changes nothing on a non-flat EQ gets no note, because
    // addProblems has reported it.
    if (r.linearPhaseTested)
    {
        if (r.flatEq)
            f.notes.add ("its " + r.linearPhaseControl
                         + " not judged: the EQ is flat at these settings, every phase mode looks the same");
        else if (! r.linearChangesNothing)
            f.notes.add (r.isLinear ? "its " + r.linearPhaseControl + " (" + r.linearPhaseValueText
                                          + ") is linear phase, " + wholeText (r.linearOnLatency) + " smp latency"
                                    : "its " + r.linearPhaseControl + " (" + r.linearPhaseValueText
                                          + ") changes the phase but is not linear phase ("
                                          + formatFixed (r.linearDeviationDeg, 1) + " deg off flat)");
    }

    if (! r.louderThanInput())
    {
        // The held case goes first, as it explains why the level still differs. A match that
        // failed gets no line here: its figure is already in the problem text.
        if (r.levelMatchHeldByCeiling())
            f.notes.add ("with " + r.autoGainControl + " on: " + formatFixed (r.autoGainLevelDiffLu(), 1)
                         + " LU against the input, held by its own " + r.ceilingControl + " ("
                         + formatFixed (r.autoGainTruePeakDb, 2) + " dBTP out, " + r.truePeakControl + " on"
                         + drivenLevelText (r, r.autoGainLevelDb)
                         + "): music this hot cannot come out as loud under that ceiling");
        else if (r.autoGainFound && ! r.notLevelMatched())
            f.notes.add ("with " + r.autoGainControl + " on: " + formatFixed (r.autoGainLevelDiffLu(), 1)
                         + " LU against the input");
    }

    // Only the first reason that fits is given, from the widest to the narrowest: silence rules
    // out more measurements than a missing direct path, and that more than an unreadable delay.
    if (r.silentOutput)
        f.notes.add ("its output is silent: latency, polarity, the stereo paths and the loudness not measured");
    else if (r.noDirectPath)
        f.notes.add ("no direct path - its output is not a delayed copy of the input (a fully wet reverb or delay): "
                     "latency and polarity not judged");
    else if (r.latencyUnreadable())
        f.notes.add ("its delay " + unreadableLatencyText (r.correlation, r.measuredLatency) + ": latency not judged");

    // Relies on addProblems having run. The remark is held back beside any problem and needs more
    // than 16 samples of extra low delay.
    if (f.problems.isEmpty() && ! r.latencyUnreadable() && r.extraLowDelay > 16.0)
        f.notes.add ("lows trail the highs by ~" + wholeText (r.extraLowDelay) + " smp (phase character, not hidden latency)");

    // Put in front so that the detail opens with the test that could not be made.
    if (! r.bypassTested)
        f.notes.insert (0, "no bypass parameter exposed to test");
}

/** The checks that ran and that the headline may speak for, in their order: "latency, bypass,
    polarity, DC and noise" when every one ran. */
juce::String checkedOutText (const VhChecksResult& r)
{
    juce::StringArray checks;
    if (r.latencyReadable())
        checks.add ("latency");
    if (r.bypassTested)
        checks.add ("bypass");
    if (! r.noDirectPath)
        checks.add ("polarity");
    // DC and noise carry no condition, so the list is never empty: when the three tests above all
    // fail, the text is "DC and noise".
    checks.add ("DC");
    return checks.joinIntoString (", ") + " and noise";
}

// The order of the branches is the ranking: problems first, then a silent output, then caveats. A
// silent output without problems therefore never gets the good or ok grade, whatever caveats were
// collected.
void gradeAndHeadline (const VhChecksResult& r, const Findings& f, VhVerdict& v)
{
    const int n = f.problems.size();
    const int k = f.caveats.size();

    if (n == 1)
    {
        v.grade = vhgrade::warn;
        v.headline = "One problem: " + f.problems[0];
    }
    else if (n >= 2)
    {
        v.grade = vhgrade::bad;
        v.headline = juce::String (n) + " problems: " + f.problems.joinIntoString (", ");
    }
    else if (r.silentOutput)
    {
        // Nothing that needs the output's signal was measured: the verdict names what was.
        v.grade = vhgrade::info;
        v.headline = "Not judged in full: its output is silent; " + checkedOutText (r) + " check out";
    }
    else if (k == 0)
    {
        v.grade = vhgrade::good;
        // Latency and polarity are named as unmeasurable here, so that the praise does not seem to
        // cover them.
        if (r.noDirectPath)
            v.headline = "No lies found: " + checkedOutText (r)
                         + " check out (latency and polarity cannot be measured without a direct path)";
        else
            v.headline = "Honest plugin: " + checkedOutText (r) + (r.bypassTested ? " all check out" : " check out");
    }
    else
    {
        v.grade = vhgrade::ok;
        // Up to two caveats are written out. With three, the headline quotes the first and ends in
        // "(+2 more)".
        v.headline = k <= 2 ? "Honest plugin, but " + f.caveats.joinIntoString (" and ")
                            : "Honest plugin, but " + f.caveats[0] + " (+" + juce::String (k - 1) + " more)";
    }
}
} // namespace

juce::String drivenLevelText (const VhChecksResult&, double drive)
{
    if (drive == 0.0)
        return {};
    // The plus is tied to drive > 1.0 because the printed value is drive - 1.0; a drive of exactly
    // 1 gives a plain zero.
    return ", music at " + juce::String (drive > 1.0 ? "+" : "") + formatFixed (drive - 1.0, 1) + " dBFS peaks in";
}

VhVerdict honestyVerdict (const VhChecksResult& r)
{
    // A failed measurement returns before its readings are used, so leftover values cannot turn
    // into findings.
    if (r.error.isNotEmpty())
        return failedVerdict ("Measurement failed", r.error);

    Findings f;
    // Keep this order: later steps read the problem list, and it also sets the order of notes in
    // the detail.
    addProblems (r, f);
    addStereoNotes (r, f);
    addLoudnessNotes (r, f);
    addTruePeakNotes (r, f);
    addRemainingNotes (r, f);

    VhVerdict v;
    v.detail = f.notes.joinIntoString ("; ");
    gradeAndHeadline (r, f, v);

    VhVerdict result;
    finishVerdict (result, v, f.problems, f.notes);
    return result;
}

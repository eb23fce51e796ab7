/*
 * Pins how the plug-in checks are summed up into problems, notes, a grade and a headline. Each
 * table row alters a fault-free result and compares the full verdict. Problems go into the
 * headline and set the grade, 3 for one and 4 for several; notes form the detail and at worst give
 * grade 2. Readings that could not be taken must also vanish from the headline, so that it vouches
 * only for what was tested. Two further tests cover the order of the problems and the loudness
 * helpers the texts are built from.
 */
#include "verdicts/VhHonestyVerdict.h"

#include "core/VhNotMeasured.h"
#include "support/CleanResults.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The baseline the rows build on: its measured delay is judged against 100 samples, and its
// loudness is -20 LUFS in and out, -40 LUFS in and out at the reduced level. Changing these
// figures shifts the limits and texts expected below.
VhChecksResult cleanChecksResult() { return testsupport::honestChecks(); }

// Sets the ceiling's flag, name and level together, since the texts quote the name and the level.
// The peaks to hold against it are left to the row.
void withCeiling (VhChecksResult& r, double ceilingDb)
{
    r.ceilingFound = true;
    r.ceilingControl = "Output Ceiling";
    r.ceilingDb = ceilingDb;
}

// Takes the output loudness before the input loudness; swapping them turns "louder" into
// "quieter". The true peak of this run is not set here, so a row that needs it assigns it itself.
void withAutoGain (VhChecksResult& r, double outLufs, double inLufs, double drive)
{
    r.autoGainFound = true;
    r.autoGainControl = "Auto Gain";
    r.autoGainOutLufs = outLufs;
    r.autoGainInLufs = inLufs;
    // This is a drive, not the level that gets printed: the texts show it minus 1 dB, so 7 reads
    // as +6.0 dBFS and 13 as +12.0 dBFS, while 0 leaves the remark out.
    r.autoGainLevelDb = drive;
}

struct HonestyCase
{
    const char* what;
    // Receives a fresh baseline by reference. Where a row sets several readings, they are meant to
    // compete, to show which one the verdict follows.
    std::function<void (VhChecksResult&)> change;
    int grade;
    const char* headline;
    // Holds the notes joined with semicolons. It is empty in many rows with a problem, because
    // problems are spelled out in the headline.
    const char* detail;
};

// Shared by the rows that must come out without any finding, some with an empty detail and some
// with a harmless note.
const char* const honest = "Honest plugin: latency, bypass, polarity, DC and noise all check out";
} // namespace

TEST (HonestyVerdict, RulesGiveGradeHeadlineAndDetail)
{
    // Rows come in pairs around a limit: 3 samples off passes and 3.5 is a lie; a bypass null of
    // -60 passes and -59.9 does not; noise of -90 is hiss and -89.9 a fault. The hiss text adds up
    // 30 equal tracks: 10 x log10(30) is about 15 dB, so -90 becomes -75. Loudness takes the
    // larger of two gains: -20 to -17 is 3 LU and -40 to -38 is 2 LU, so 3.0 is quoted.
    const HonestyCase cases[] = {
        { "nothing found", [] (VhChecksResult&) {}, 1, honest, "" },
        { "error wins over everything", [] (VhChecksResult& r) { r.error = "aborted"; r.inverted = true; },
          3, "Measurement failed", "aborted" },
        { "measured 3 samples off is no lie", [] (VhChecksResult& r) { r.measuredLatency = 103.0; }, 1, honest, "" },
        { "3.5 samples off is a lie", [] (VhChecksResult& r) { r.measuredLatency = 103.5; },
          3, "One problem: lies about its delay", "" },
        { "reading at the search limit", [] (VhChecksResult& r) { r.latencyAtSearchLimit = true; },
          3, "One problem: lies about its delay", "" },
        { "report changes after audio",
          [] (VhChecksResult& r) { r.reportedLatency = 64; },
          3, "One problem: changes its reported delay after audio starts", "" },
        { "no direct path: neither latency nor polarity judged",
          [] (VhChecksResult& r) { r.noDirectPath = true; r.measuredLatency = 5000.0; r.inverted = true; },
          1, "No lies found: bypass, DC and noise check out (latency and polarity cannot be measured without a direct path)",
          "no direct path - its output is not a delayed copy of the input (a fully wet reverb or delay): latency and "
          "polarity not judged" },
        { "a path too little of the output follows: its delay is not judged, however far off",
          [] (VhChecksResult& r) { r.correlation = 0.25; r.measuredLatency = 621.0; r.latencyAtSearchLimit = true; },
          1, "Honest plugin: bypass, polarity, DC and noise all check out",
          "its delay could not be read on this plugin: its output is mostly not a delayed copy of the input (coherence "
          "0.25 at its strongest path, 621.0 smp): latency not judged" },
        { "at coherence 0.3 the path's delay is judged",
          [] (VhChecksResult& r) { r.correlation = 0.3; r.measuredLatency = 103.5; },
          3, "One problem: lies about its delay", "" },
        { "bypass null of exactly -60 is clean", [] (VhChecksResult& r) { r.bypassNullDb = -60.0; }, 1, honest, "" },
        { "bypass null of -59.9 colours", [] (VhChecksResult& r) { r.bypassNullDb = -59.9; },
          3, "One problem: its bypass still colors the sound", "" },
        { "inverted", [] (VhChecksResult& r) { r.inverted = true; }, 3, "One problem: flips polarity", "" },
        { "DC while a tone plays", [] (VhChecksResult& r) { r.dcSignalDb = -59.0; }, 3, "One problem: adds DC offset", "" },
        { "two problems", [] (VhChecksResult& r) { r.measuredLatency = 136.0; r.dcIdleDb = -40.0; },
          4, "2 problems: lies about its delay, adds DC offset", "" },
        { "-90 dBFS of noise is hiss, not a fault", [] (VhChecksResult& r) { r.selfNoiseDb = -90.0; },
          2, "Honest plugin, but it hisses on silence",
          "hiss on silence at -90.0 dBFS - quiet alone, about -75 dBFS on 30 tracks, and it never stops" },
        { "-89.9 dBFS is the noise fault and no hiss", [] (VhChecksResult& r) { r.selfNoiseDb = -89.9; },
          3, "One problem: makes noise on pure silence", "" },
        { "-120 dBFS is neither", [] (VhChecksResult& r) { r.selfNoiseDb = -120.0; }, 1, honest, "" },
        { "over its own ceiling, no drive",
          [] (VhChecksResult& r) { withCeiling (r, -0.3); r.outputPeakDb = 0.5; r.outputTruePeakDb = 1.5;
                                   // The true peak of 1.5 is over the ceiling too and the mode is
                                   // on, yet only the sample peak is reported: one overshoot must
                                   // not count as two problems.
                                   r.truePeakMode = true; r.truePeakControl = "True Peak"; },
          3, "One problem: goes over its own ceiling (0.50 dBFS out, Output Ceiling -0.3 dB)", "" },
        { "over its own ceiling at drive 7",
          [] (VhChecksResult& r) { withCeiling (r, -0.3); r.outputPeakDb = 0.5; r.drivenLevelDb = 7.0; },
          3, "One problem: goes over its own ceiling (0.50 dBFS out, Output Ceiling -0.3 dB, music at +6.0 dBFS peaks in)", "" },
        { "over its own ceiling at drive 1",
          [] (VhChecksResult& r) { withCeiling (r, -0.3); r.outputPeakDb = 0.5; r.drivenLevelDb = 1.0; },
          3, "One problem: goes over its own ceiling (0.50 dBFS out, Output Ceiling -0.3 dB, music at 0.0 dBFS peaks in)", "" },
        { "true peak over the ceiling in true-peak mode",
          [] (VhChecksResult& r) { withCeiling (r, -0.3); r.outputPeakDb = -0.35; r.outputTruePeakDb = -0.05;
                                   // The sample peak of -0.35 stays under the -0.3 ceiling, so the
                                   // true peak of -0.05 is the only thing over it. With the mode
                                   // on that breaks a promise and is a problem.
                                   r.truePeakMode = true; r.truePeakControl = "True Peak"; },
          3, "One problem: its true peak passes its ceiling with True Peak on (-0.05 dBTP, Output Ceiling -0.3 dB)", "" },
        { "true peak over the ceiling with the switch off: a note",
          [] (VhChecksResult& r) { withCeiling (r, -0.3); r.outputPeakDb = -0.3; r.outputTruePeakDb = 0.2;
                                   // Only the name of the switched-off control is set, not the
                                   // mode. The same kind of overshoot is then a note with grade 2,
                                   // and the text says why the limiter let it through.
                                   r.truePeakOffControl = "True Peak"; },
          2, "Honest plugin, but its true peaks pass 0 dBTP",
          "its true peak passes its Output Ceiling (0.20 dBTP vs -0.3 dB): it limits samples, not inter-sample peaks - "
          "its True Peak switch is off" },
        { "inter-sample overs without a ceiling",
          [] (VhChecksResult& r) { r.outputPeakDb = -0.1; r.outputTruePeakDb = 0.4; },
          2, "Honest plugin, but its true peaks pass 0 dBTP",
          "inter-sample peaks reach 0.40 dBTP while no sample passes 0 dBFS - a converter or an encoder clips them" },
        { "three caveats: left/right first, count of the others",
          [] (VhChecksResult& r) { r.selfNoiseDb = -100.0; r.outputPeakDb = -0.1; r.outputTruePeakDb = 0.4;
                                   // The left/right difference of -30 counts because two equal
                                   // runs repeat to -80. Against a repeat of -33, as in the next
                                   // row, it could be plain run-to-run variation and is dropped.
                                   // With three caveats the headline names this one and counts the
                                   // other two.
                                   r.leftVsRightDb = -30.0; r.repeatDb = -80.0; },
          2, "Honest plugin, but it treats left and right differently (+2 more)",
          "left and right differ (-30.0 dB); inter-sample peaks reach 0.40 dBTP while no sample passes 0 dBFS - a "
          "converter or an encoder clips them; hiss on silence at -100.0 dBFS - quiet alone, about -85 dBFS on 30 "
          "tracks, and it never stops" },
        { "left/right difference within the repeat is no finding",
          [] (VhChecksResult& r) { r.leftVsRightDb = -30.0; r.repeatDb = -33.0; }, 1, honest, "" },
        { "one channel leaks",
          [] (VhChecksResult& r) { r.crosstalkRightToLeftDb = -50.0; },
          2, "Honest plugin, but it treats left and right differently", "one channel leaks into the other (-50.0 dB)" },
        // A fully wet reverb or delay mixes its channels by design: the readings are said, not held against it.
        { "a fully wet effect whose channels differ and mix",
          [] (VhChecksResult& r) { r.noDirectPath = true; r.leftVsRightDb = -6.0; r.repeatDb = -80.0; r.crosstalkLeftToRightDb = -20.0; },
          1, "No lies found: bypass, DC and noise check out (latency and polarity cannot be measured without a direct path)",
          "left and right differ (-6.0 dB); one channel leaks into the other (-20.0 dB); no direct path - its output is "
          "not a delayed copy of the input (a fully wet reverb or delay): latency and polarity not judged" },
        { "a driven channel that stays silent",
          [] (VhChecksResult& r) { r.silentDrivenChannel = "right"; r.crosstalkLeftToRightDb = 0.0; },
          3, "One problem: its right output stays silent when only the right input is driven",
          "one channel leaks into the other (0.0 dB)" },
        { "louder than it goes in",
          [] (VhChecksResult& r) { r.programOutLufs = -17.0; r.reducedOutLufs = -38.0; },
          2, "Honest plugin, but it plays 3.0 LU louder than it goes in",
          "louder on music-like material (-20.0 -> -17.0 LUFS; 20 dB down -40.0 -> -38.0) - a quick A/B against "
          "bypass picks the louder one: match levels before judging" },
        { "louder only at the reduced level",
          [] (VhChecksResult& r) { r.reducedOutLufs = -35.0; },
          2, "Honest plugin, but it plays 5.0 LU louder than it goes in",
          "louder on music-like material (-20.0 -> -20.0 LUFS; 20 dB down -40.0 -> -35.0) - a quick A/B against "
          "bypass picks the louder one: match levels before judging" },
        { "louder as set, auto gain brings it back",
          [] (VhChecksResult& r) { r.programOutLufs = -17.0; withAutoGain (r, -20.3, -20.0, 0.0); },
          1, honest,
          "louder as set (-20.0 -> -17.0 LUFS; 20 dB down -40.0 -> -40.0) - its Auto Gain brings it back to the input "
          "level (-0.3 LU)" },
        { "auto gain that does not match",
          [] (VhChecksResult& r) { withAutoGain (r, -17.0, -20.0, 7.0); },
          3, "One problem: with Auto Gain on it plays 3.0 LU louder than it goes in - not level-matched (music at +6.0 "
             "dBFS peaks in)", "" },
        { "auto gain held back by its own true-peak ceiling",
          [] (VhChecksResult& r) { withCeiling (r, -1.0); r.outputPeakDb = -1.2; r.outputTruePeakDb = -1.1;
                                   // The ceiling is respected in the normal run, with peaks of
                                   // -1.2 and -1.1 under -1.0, so no ceiling problem gets in the
                                   // way of the auto gain finding.
                                   r.truePeakMode = true; r.truePeakControl = "True Peak";
                                   // Output is 3 LU quieter than the input, which would normally
                                   // count as not matched. The auto gain run's own true peak of
                                   // -0.8 dBTP is already up at the -1.0 ceiling, so the gap is
                                   // put down to the ceiling and becomes a note.
                                   withAutoGain (r, -23.0, -20.0, 13.0); r.autoGainTruePeakDb = -0.8; },
          1, honest,
          "with Auto Gain on: -3.0 LU against the input, held by its own Output Ceiling (-0.80 dBTP out, True Peak on, "
          "music at +12.0 dBFS peaks in): music this hot cannot come out as loud under that ceiling" },
        { "auto gain within 1 LU", [] (VhChecksResult& r) { withAutoGain (r, -20.5, -20.0, 0.0); },
          1, honest, "with Auto Gain on: -0.5 LU against the input" },
        { "no bypass parameter: a note first, no lower grade, and the headline does not speak for the bypass",
          [] (VhChecksResult& r) { r.bypassTested = false; r.extraLowDelay = 40.0; },
          1, "Honest plugin: latency, polarity, DC and noise check out",
          "no bypass parameter exposed to test; lows trail the highs by ~40 smp (phase character, not hidden latency)" },
        { "no bypass parameter and no direct path: only DC and noise are spoken for",
          [] (VhChecksResult& r) { r.bypassTested = false; r.noDirectPath = true; },
          1, "No lies found: DC and noise check out (latency and polarity cannot be measured without a direct path)",
          "no bypass parameter exposed to test; no direct path - its output is not a delayed copy of the input (a fully "
          "wet reverb or delay): latency and polarity not judged" },
        { "silent output: the readings that need its signal are not measured, and the whole is not claimed",
          [] (VhChecksResult& r) { r.silentOutput = true; r.noDirectPath = true; r.correlation = 0.0; r.measuredLatency = 0.0;
                                   // No signal means no crosstalk either; such extremely low
                                   // readings must not show up as findings.
                                   r.crosstalkLeftToRightDb = -300.0; r.crosstalkRightToLeftDb = -300.0;
                                   // The marker takes the place of a number wherever silence
                                   // leaves nothing to compute, so these readings must drop out of
                                   // the verdict instead of being compared.
                                   r.leftVsRightDb = vhNotMeasured; r.programOutLufs = vhNotMeasured;
                                   // Silence gives grade 0, since the plug-in was not judged in
                                   // full. Its note replaces the one about a missing direct path,
                                   // although that flag is set as well.
                                   r.reducedOutLufs = vhNotMeasured; r.outputPeakDb = -240.0; r.outputTruePeakDb = -240.0; },
          0, "Not judged in full: its output is silent; bypass, DC and noise check out",
          "its output is silent: latency, polarity, the stereo paths and the loudness not measured" },
        { "silent output without a bypass parameter: bypass is not spoken for either",
          [] (VhChecksResult& r) { r.silentOutput = true; r.noDirectPath = true; r.bypassTested = false; },
          0, "Not judged in full: its output is silent; DC and noise check out",
          "no bypass parameter exposed to test; its output is silent: latency, polarity, the stereo paths and the "
          "loudness not measured" },
        { "silent output that also adds DC: the problem leads, the note says what was not measured",
          [] (VhChecksResult& r) { r.silentOutput = true; r.noDirectPath = true; r.dcIdleDb = -40.0; },
          3, "One problem: adds DC offset",
          "its output is silent: latency, polarity, the stereo paths and the loudness not measured" },
        { "lows trailing is noted only without problems",
          [] (VhChecksResult& r) { r.extraLowDelay = 40.0; r.inverted = true; }, 3, "One problem: flips polarity", "" },
        { "mix control out of time",
          [] (VhChecksResult& r) { r.mixTested = true; r.mixControl = "Mix"; r.mixValueText = "50 %"; r.mixNotches = 5;
                                   // The figures belong together: two copies 0.5 ms apart first
                                   // cancel at half a cycle, 1 / (2 x 0.0005 s) = 1000 Hz. The odd
                                   // decimals check the rounding, 1000.4 to 1000 and -24.04 to
                                   // -24.0.
                                   r.mixFirstNotchHz = 1000.4; r.mixDeepestDipDb = -24.04; r.mixCombDelayMs = 0.5; },
          3, "One problem: its Mix is out of time: at 50 % it combs (5 notches from 1000 Hz, down to -24.0 dB, dry and "
             "processed about 0.5 ms apart)", "" },
        { "mix control in time", [] (VhChecksResult& r) { r.mixTested = true; r.mixControl = "Mix"; r.mixValueText = "50 %"; },
          1, honest, "its Mix at 50 % stays in time (no comb)" },
        { "linear-phase switch that changes nothing",
          [] (VhChecksResult& r) { r.linearPhaseTested = true; r.linearPhaseControl = "Phase"; r.linearPhaseValueText = "Linear";
                                   // isLinear is not set by this row; the finding rests on the
                                   // switch having been tested and made no difference.
                                   r.linearChangesNothing = true; },
          3, "One problem: its Phase changes nothing - set to Linear it plays the same phase with the same latency", "" },
        { "linear-phase switch that works",
          [] (VhChecksResult& r) { r.linearPhaseTested = true; r.linearPhaseControl = "Phase"; r.linearPhaseValueText = "Linear";
                                   // The latency is rounded to whole samples, 2047.6 to 2048. A
                                   // working switch is only a note and leaves both headline and
                                   // grade alone.
                                   r.isLinear = true; r.linearOnLatency = 2047.6; },
          1, honest, "its Phase (Linear) is linear phase, 2048 smp latency" },
    };

    for (const auto& c : cases)
    {
        auto r = cleanChecksResult();
        c.change (r);
        const auto v = honestyVerdict (r);
        EXPECT_EQ (v.grade, c.grade) << c.what;
        EXPECT_EQ (v.headline, juce::String (c.headline)) << c.what;
        EXPECT_EQ (v.detail, juce::String (c.detail)) << c.what;
        // The error row is left out because its detail is the error text and not a list of notes.
        if (r.error.isEmpty())
        {
            // Keeps the list and the joined text in step, so that a note cannot reach one without
            // the other.
            EXPECT_EQ (v.notes.joinIntoString ("; "), v.detail) << c.what;
        }
    }
}

// Raises six problems at once to fix the order in which they are listed. The headline joins them
// in that order, so moving a rule changes what a reader sees first.
TEST (HonestyVerdict, ProblemsAreListedInTheirOrder)
{
    auto r = cleanChecksResult();
    r.measuredLatency = 200.0;
    // Two different delay problems are wanted here: the measured delay is far from the expected
    // one, and the report itself changed. Neither may hide the other.
    r.reportedLatency = 64;
    r.bypassNullDb = -10.0;
    r.inverted = true;
    r.dcIdleDb = -20.0;
    r.selfNoiseDb = -50.0;

    const auto v = honestyVerdict (r);
    EXPECT_EQ (v.grade, 4);
    const juce::StringArray expected { "lies about its delay", "changes its reported delay after audio starts",
                                       "its bypass still colors the sound", "flips polarity", "adds DC offset",
                                       "makes noise on pure silence" };
    // The list is compared as a whole, so a missing, extra or swapped entry fails even if the
    // count in the headline is right.
    EXPECT_EQ (v.problems, expected);
    EXPECT_EQ (v.headline, "6 problems: " + expected.joinIntoString (", "));
}

// Works on the result's own helpers, one input pair at a time. A loudness gain needs both its
// input and its output reading, and a pair with one side missing has to be skipped.
TEST (HonestyVerdict, LoudnessReadingsNeedMeasuredValues)
{
    auto r = cleanChecksResult();
    r.programOutLufs = vhNotMeasured;
    r.reducedOutLufs = -30.0;
    // The programme pair is incomplete, so the reduced pair decides alone: -30 - (-40) = 10 LU.
    EXPECT_DOUBLE_EQ (r.worstLoudnessGainLu(), 10.0);
    r.reducedInLufs = vhNotMeasured;
    // With both pairs incomplete the answer is the marker itself. This comparison requires the
    // marker to equal itself, which a NaN would not.
    EXPECT_DOUBLE_EQ (r.worstLoudnessGainLu(), vhNotMeasured);
    // The marker must not be taken for a gain, so no loudness remark may come from it.
    EXPECT_FALSE (r.louderThanInput());

    withAutoGain (r, -19.0, vhNotMeasured, 0.0);
    // Without an input reading of its own, the auto gain run is compared with the programme input:
    // -19 - (-20) = 1 LU.
    EXPECT_DOUBLE_EQ (r.autoGainLevelDiffLu(), 1.0) << "falls back on the programme input";
    // Zero drive means the music was played as it is, so there is nothing to add to the text.
    EXPECT_EQ (drivenLevelText (r, 0.0), "");
    // The leading comma belongs to the returned text, as callers append it inside a bracket. Half
    // a dB of drive reads as -0.5 because 1 dB is taken off.
    EXPECT_EQ (drivenLevelText (r, 0.5), ", music at -0.5 dBFS peaks in");
}

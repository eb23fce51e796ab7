/*
 * Feeds hand-made null measurements to `compareVerdict` and checks the grade, headline and detail
 * that come back. The measurements are plain numbers, so no audio is rendered and each rule can be
 * hit right at its limit. The first test covers the rules that read the depth of the null, in
 * their order of precedence. The others cover what overrides or replaces a depth: an error, two
 * plug-ins that changed nothing, a null too deep to be a number, and a silent output.
 * `nullFigureText` is checked on the same results as the verdict, so that both quote the same
 * figure.
 */
#include "verdicts/VhCompareVerdict.h"

#include <gtest/gtest.h>

namespace
{
// Marks readings a row does not have, which keeps them apart from a real 0 dB.
constexpr double unset = vhNotMeasured;

// Rows fill these fields by position. Many neighbours are doubles, so swapping two fields here
// would still compile and quietly change what the rows mean.
struct CompareCase
{
    const char* what;
    double full;
    bool inverted;
    double flipped;
    bool bandMeasured;
    double band;
    double tone;
    double distortion;
    int grade;
    const char* headline;
    const char* detail;
};

// Source, loudness, the two change figures and `bitExact` keep their defaults, so this table
// exercises only the rules about depth, polarity, tone and distortion.
VhNullResult resultFor (const CompareCase& c)
{
    VhNullResult r;
    r.fullBandNullDb = c.full;
    r.bInverted = c.inverted;
    r.flippedNullDb = c.flipped;
    r.bandMeasured = c.bandMeasured;
    r.bandNullDb = c.band;
    r.toneDiffDb = c.tone;
    r.distortionDiffDb = c.distortion;
    return r;
}
} // namespace

// A depth that sits exactly on a limit falls to the weaker step: -95 is "Identical" but -90 is
// not, -30 is "Similar" but -25 is "Clearly different", and -20 is "Clearly different" but -10 is
// "Very different".
TEST (CompareVerdict, FirstMatchingRuleGivesGradeHeadlineAndDetail)
{
    // Rules that explain a difference come before the plain ladder. Flipping B has to gain clearly
    // more than 9 dB: from -20 to -35 counts, from -20 to -29 does not. A band null much deeper
    // than the full one points to ultrasonics, as with -65 against -30, but not once the full band
    // is itself below -90: -95 against -110 is simply identical. When the band was measured, the
    // ladder and its detail use the band depth, so -45 full and -50 band reads "-50.0 dB null".
    const CompareCase cases[] = {
        { "polarity flip deepens the null by 15 dB", -20, true, -35, false, unset, unset, unset,
          3, "One plugin flips the polarity - otherwise they are much closer", "-20.0 dB null, -35.0 dB with B flipped back" },
        { "flipping gains only 9 dB: no flip, full-band ladder", -20, true, -29, false, unset, unset, unset,
          3, "Clearly different - press N to hear exactly what differs", "-20.0 dB null" },
        { "flip rule needs the inverted flag", 6, false, -80, false, unset, unset, unset,
          3, "Very different (or one modulates - modulated plugins never cancel)", "6.0 dB null" },
        { "audible band deep, only the ultrasonics differ", -30, false, unset, true, -65, -70, -70,
          1, "Identical in the audible band - they differ only above 20 kHz", "-65.0 dB null 20 Hz - 20 kHz, -30.0 dB full band" },
        { "audible band close", -30, false, unset, true, -45, -50, -50,
          1, "Very close in the audible band - most of the difference is above 20 kHz", "-45.0 dB null 20 Hz - 20 kHz, -30.0 dB full band" },
        { "band not measured: the split value is ignored", -30, false, unset, false, -65, -70, -70,
          2, "Similar, but measurably different", "-30.0 dB null" },
        { "phase only: band and full band close, tone and distortion low", -45, false, unset, true, -50, -45, -55,
          2, "Same tone, same cleanliness - they differ in PHASE only (matters in parallel, rarely alone)",
          "-50.0 dB null 20 Hz - 20 kHz, tone -45.0 dB, distortion -55.0 dB" },
        { "tone part too large for phase only: ladder on the band depth", -45, false, unset, true, -50, -30, -55,
          2, "Very close - only minor differences remain", "-50.0 dB null" },
        { "ladder: below -90", -95, false, unset, false, unset, unset, unset,
          1, "Identical - they cancel to silence", "-95.0 dB null" },
        { "ladder: exactly -90 is not below it", -90, false, unset, false, unset, unset, unset,
          1, "Effectively identical - the difference is inaudible", "-90.0 dB null" },
        { "ladder: -40 exactly", -40, false, unset, false, unset, unset, unset,
          2, "Similar, but measurably different", "-40.0 dB null" },
        { "ladder: -25 exactly", -25, false, unset, false, unset, unset, unset,
          3, "Clearly different - press N to hear exactly what differs", "-25.0 dB null" },
        { "ladder: exactly -10", -10, false, unset, false, unset, unset, unset,
          3, "Very different (or one modulates - modulated plugins never cancel)", "-10.0 dB null" },
        { "identical outputs: both nulls at their floors, which differ", -236, false, unset, true, -371, unset, unset,
          1, "Identical - they cancel to silence", "null below the measurement floor (< -140 dB)" },
        { "full band already silent: no difference above 20 kHz to speak of", -95, false, unset, true, -110, unset, unset,
          1, "Identical - they cancel to silence", "-110.0 dB null" },
    };

    for (const auto& c : cases)
    {
        // Adds the row's name to any failure in this pass of the loop, so the expectations need no
        // message of their own.
        SCOPED_TRACE (c.what);
        const VhVerdict v = compareVerdict (resultFor (c));
        EXPECT_EQ (v.grade, c.grade);
        EXPECT_EQ (v.headline, c.headline);
        EXPECT_EQ (v.detail, c.detail);
        EXPECT_TRUE (v.problems.isEmpty() && v.notes.isEmpty());
    }
}

TEST (CompareVerdict, ErrorWinsOverEveryReading)
{
    // A null of -120 dB would read as identical and the flag suggests a polarity flip; the error
    // must be reported before either is looked at.
    VhNullResult r;
    r.error = "test signal is too short";
    r.fullBandNullDb = -120.0;
    r.bInverted = true;
    const VhVerdict v = compareVerdict (r);
    EXPECT_EQ (v.grade, 3);
    EXPECT_EQ (v.headline, "Comparison failed");
    EXPECT_EQ (v.detail, "test signal is too short");
}

// Two plug-ins that both pass the signal unchanged cancel perfectly and say nothing about each
// other; a null below what float renders resolve is no number; one figure per comparison.
TEST (CompareVerdict, NothingExercisedIsNotIdenticalAndTheFloorIsNoNumber)
{
    // The change figures say how much each plug-in altered the signal. They are what separates the
    // first two rows: both are bit-exact, but with changes of -300 and -160 dB nothing was
    // exercised and the grade is 0, while at -30 dB both acted and the match earns a 1.
    struct Row
    {
        const char* what;
        double changeA, changeB, full, band;
        bool bitExact;
        int grade;
        const char* headline;
        const char* detail;
        const char* figure;
        const char* compactFigure;
    };
    const Row rows[] = {
        { "neither changed the pink noise", -300, -160, -300, -371, true, 0,
          "Neither plugin acted at this level: both passed the signal unchanged",
          "the pink noise at -20.3 LUFS engages neither - play it louder or lower their thresholds to compare them",
          "bit-exact", "bit-exact" },
        { "both acted alike, sample for sample", -30, -30, -300, -300, true, 1, "Identical - they cancel to silence",
          "null bit-exact", "bit-exact", "bit-exact" },
        { "both acted, the residual is rounding", -6, -6, -150, -152, false, 1, "Identical - they cancel to silence",
          "null below the measurement floor (< -140 dB)", "below the measurement floor (< -140 dB)", "< -140 dB" },
        { "a measurable null keeps its number", -6, -6, -120, -125.04, false, 1, "Identical - they cancel to silence",
          "-125.0 dB null", "-125.0 dB", "-125.0 dB" },
        { "the change was not measured (a live null)", unset, unset, -300, unset, false, 1,
          "Identical - they cancel to silence", "null below the measurement floor (< -140 dB)",
          "below the measurement floor (< -140 dB)", "< -140 dB" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        VhNullResult r;
        r.source = "pink noise";
        // Shown with one decimal in the first row's detail, as -20.3 LUFS.
        r.loudnessALufs = -20.31;
        r.changeADb = row.changeA;
        r.changeBDb = row.changeB;
        r.fullBandNullDb = row.full;
        // The flag is derived from the depth to keep the rows short. For `unset` to come out as
        // not measured, that constant must not be greater than -998; real depths such as -371 stay
        // well above the limit.
        r.bandMeasured = row.band > -998.0;
        r.bandNullDb = row.band;
        r.bitExact = row.bitExact;
        const auto v = compareVerdict (r);
        EXPECT_EQ (v.grade, row.grade);
        EXPECT_EQ (v.headline, row.headline);
        EXPECT_EQ (v.detail, row.detail);
        // The long and the compact form differ only where the null is under the floor. With the
        // band measured, its depth is the one quoted: -125.04 gives "-125.0 dB", not the full
        // band's -120.
        EXPECT_EQ (nullFigureText (r), row.figure);
        EXPECT_EQ (nullFigureText (r, true), row.compactFigure);
    }
}

// Against a silent output a null depth is no reading: two silences cancel "bit-exact", and a
// silence against sound cancels nothing. Neither is a verdict on the plug-ins' sound.
TEST (CompareVerdict, ASilentSideIsNotCompared)
{
    struct Case { double a, b; const char* headline; };
    const Case cases[] = {
        { -100.0, -100.0, "Not compared: both outputs are silent" },
        { -100.0, -20.0, "Not compared: A's output is silent" },
        { -20.0, -100.0, "Not compared: B's output is silent" },
    };
    for (const auto& c : cases)
    {
        VhNullResult r;
        r.source = "pink noise";
        r.loudnessALufs = c.a;
        r.loudnessBLufs = c.b;
        // Equal loudness occurs only in the row with two silent sides, so it also selects the
        // misleading readings: a bit-exact -400 dB null for two silences, and 0 dB for silence
        // against sound. Neither may reach the verdict.
        r.bitExact = c.a == c.b;
        r.fullBandNullDb = c.a == c.b ? -400.0 : 0.0;
        const auto v = compareVerdict (r);
        EXPECT_EQ (v.grade, vhgrade::info) << c.headline;
        EXPECT_EQ (v.headline, c.headline);
        // -100 LUFS lies below the gate and -20 above it. The detail is the same whichever side is
        // silent; only the headline names the side.
        EXPECT_EQ (v.detail, "the pink noise came back under the -70 LUFS gate: there is nothing to cancel");
    }
}

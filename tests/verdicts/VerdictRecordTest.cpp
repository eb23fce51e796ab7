/*
 * Checks the verdict record and its texts on hand-made values, with no plug-in loaded and no sweep
 * run. The record tests follow a verdict from its grade's rank and words through copying, moving
 * and finishing a builder into a result. The text tests compare exact strings, because rounding,
 * signs and units are the behaviour being fixed here. The tests share no state and can run in any
 * order.
 */
#include "verdicts/VhVerdict.h"
#include "verdicts/VhSweepVerdicts.h"
#include "verdicts/VhVerdictText.h"

#include <gtest/gtest.h>

#include <limits>

TEST (VerdictRecord, GradesHaveWordsAndRankInfoBelowGood)
{
    struct Case { int grade; int rank; const char* report; const char* json; };
    // Grades 0 to 4 have words of their own; 7 and -1 lie outside that range and must fall back to
    // rank 0 and the words of grade 0, so that a stray 7 does not outrank bad.
    const Case cases[] = {
        { 0, 0, "INFO", "none" }, { 1, 1, "GOOD", "good" }, { 2, 2, "OK", "ok" },
        { 3, 3, "WARN", "warn" }, { 4, 4, "BAD", "bad" },   { 7, 0, "INFO", "none" },
        { -1, 0, "INFO", "none" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.grade);
        EXPECT_EQ (gradeSeverity (c.grade), c.rank);
        EXPECT_EQ (gradeReportWord (c.grade), c.report);
        EXPECT_EQ (gradeJsonWord (c.grade), c.json);
    }

    // Rank decides, not the raw number: grade 7 ranks 0 and good ranks 1, so good is the worse of
    // the two although 7 is larger.
    VhVerdict remark, good;
    remark.grade = 7;
    good.grade = vhgrade::good;
    EXPECT_TRUE (isWorseThan (good, remark));
    EXPECT_FALSE (isWorseThan (remark, good));
    EXPECT_FALSE (isWorseThan (good, good)) << "a tie keeps the earlier verdict";
}

TEST (VerdictRecord, MoveKeepsGradeAndEmptiesTheSource)
{
    VhVerdict v;
    v.grade = vhgrade::bad;
    v.headline = "h";
    v.detail = "d";
    v.problems.add ("p");
    v.notes.add ("n");

    const VhVerdict copy = v;
    EXPECT_EQ (copy.headline, "h");
    EXPECT_EQ (v.headline, "h") << "copying leaves the source alone";

    // The source is read after the move on purpose: its texts and lists must be empty, while the
    // grade, a plain number, still reads 4.
    VhVerdict moved = std::move (v);
    EXPECT_EQ (moved.grade, 4);
    EXPECT_EQ (moved.problems[0], "p");
    EXPECT_EQ (v.grade, 4);
    EXPECT_TRUE (v.headline.isEmpty() && v.detail.isEmpty());
    EXPECT_TRUE (v.problems.isEmpty() && v.notes.isEmpty());
}

TEST (VerdictRecord, FinishVerdictReplacesListsAndEmptiesTheBuilder)
{
    VhVerdict building;
    building.grade = vhgrade::warn;
    building.headline = "2 problems";
    building.problems.add ("stale");
    VhVerdict result;

    // The lists passed here replace the builder's own, so "stale" must not reach the result. The
    // builder then reads grade 0 with no headline or problems, so none of these carry over into a
    // next verdict.
    finishVerdict (result, building, { "a", "b" }, { "note" });

    EXPECT_EQ (result.grade, 3);
    EXPECT_EQ (result.headline, "2 problems");
    EXPECT_EQ (result.problems, juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (result.notes, juce::StringArray ({ "note" }));
    EXPECT_EQ (building.grade, 0);
    EXPECT_TRUE (building.headline.isEmpty() && building.problems.isEmpty());
}

TEST (VerdictRecord, FailedMeasurementCarriesTheErrorUnchanged)
{
    const auto v = failedVerdict ("Measurement failed", "plugin produced non-finite output (NaN/inf)");
    EXPECT_EQ (v.grade, 3);
    EXPECT_EQ (v.headline, "Measurement failed");
    EXPECT_EQ (v.detail, "plugin produced non-finite output (NaN/inf)");
    EXPECT_TRUE (v.problems.isEmpty() && v.notes.isEmpty());
}

TEST (VerdictText, NumberTexts)
{
    struct Case { juce::String got; const char* want; };
    // Whole numbers round halves away from zero (2.5 to 3, -2.5 to -3), general texts keep six
    // significant digits (1234567 to 1.23457e+06), and percentages show three decimals at 0.5 but
    // two from 1 up, with 0.0009 given as a bound.
    const Case cases[] = {
        { kHzText (1000), "1 kHz" },       { kHzText (6300), "6.3 kHz" },
        { kHzText (20000), "20 kHz" },     { kHzText (1500), "1.5 kHz" },
        { kHzText (2000), "2 kHz" },
        { percentOrTiny (0.0009), "< 0.001 %" }, { percentOrTiny (0.001), "0.001 %" },
        { percentOrTiny (0.5), "0.500 %" }, { percentOrTiny (1), "1.00 %" },
        { percentOrTiny (2.5), "2.50 %" },
        { decimalsText (2.0, 1), "2.0" },  { decimalsText (-0.01, 1), "0.0" },
        { generalText (12.6), "12.6" },    { generalText (1234567), "1.23457e+06" },
        { generalText (0.00001), "1e-05" }, { generalText (2.50), "2.5" },
        { wholeText (2.5), "3" },          { wholeText (-2.5), "-3" },
        { wholeText (479.6), "480" },
        // A zero, however it came about, carries no sign.
        { wholeText (-0.4), "0" },         { wholeText (-0.0), "0" },
        { wholeText (0.4), "0" },          { wholeText (-0.5), "-1" },
        { generalText (-0.0), "0" },       { generalText (-0.25), "-0.25" },
        { sweepPointText (-0.3f, true), "0 dBFS" }, { sweepPointText (-0.2f, false), "0 Hz" },
        // A level below or above a reference is said as its distance from it, never with a sign.
        { dbBelowReferenceText (-49.54, "the tone"), "49.5 dB below the tone" },
        { dbBelowReferenceText (3.0, "it"), "3.0 dB above it" },
        { dbBelowReferenceText (-0.04, "the tone"), "0.0 dB below the tone" },
        { dbBelowReferenceText (vhNotMeasured, "the tone"), "n/a" },
        { dbBelowReferenceText (std::numeric_limits<double>::quiet_NaN(), "the tone"), "n/a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.want);
}

TEST (VerdictText, LatencyMismatchNeedsMoreThanThreeSamples)
{
    // Exactly three samples off, either way, is tolerated; 483.5 against 480 is 3.5 off and
    // counts. A first value of 0 is compared like any other.
    EXPECT_FALSE (latencyMismatch (483.0, 480));
    EXPECT_FALSE (latencyMismatch (477.0, 480));
    EXPECT_TRUE (latencyMismatch (483.5, 480));
    EXPECT_TRUE (latencyMismatch (0.0, 64));
}

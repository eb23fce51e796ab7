// The checkup's overall verdict: which lane grades count and which headline is named first.
#include "verdicts/VhCheckupSummary.h"

#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhHonestyVerdict.h"
#include "verdicts/VhResponseVerdict.h"
#include "verdicts/VhRobustnessVerdict.h"
#include "verdicts/VhSoftwareVerdict.h"

#include "support/CleanResults.h"

#include <gtest/gtest.h>

namespace
{
// A lane-based verdict takes its headline either from one of these fixed texts or from the lane it
// names. They are written out in full so that a change of wording in the verdict code shows up
// here.
const juce::String cleanHeadline = "Clean, honest and light - safe on anything";
const juce::String artefactsHeadline = "Adds audible artefacts - use with care";
const juce::String coloursHeadline = "Colors the sound on purpose; honest plugin";

// Lane grades in the order sound, tone, honesty, robust, software; each lane's headline names it.
VhVerdictSummary lanesGraded (int sound, int tone, int honesty, int robust, int software)
{
    // Each lane's headline is unique, so a test can tell from the overall headline which lane was
    // picked. A grade of 0 is info. The sound lane also gets a detail and the software lane a
    // problem, even at grade 1, so that the overall verdict can be shown not to pick up either.
    VhVerdictSummary lanes;
    lanes.sound = gradedVerdict (sound, "sound lane", "sound detail");
    lanes.tone = gradedVerdict (tone, "tone lane");
    lanes.honesty = gradedVerdict (honesty, "honesty lane");
    lanes.robust = gradedVerdict (robust, "robust lane");
    lanes.software = gradedVerdict (software, "software lane");
    lanes.software.problems.add ("crashed in the load test");
    return lanes;
}

// The expectations do not stop the test, so several lanes can fail in one run; `name` then tells
// which of the consecutive calls a message belongs to.
void expectNotMeasured (const VhVerdict& lane, const char* name)
{
    EXPECT_EQ (lane.grade, 0) << name;
    EXPECT_EQ (lane.headline, "not measured") << name;
    EXPECT_TRUE (lane.detail.isEmpty() && lane.problems.isEmpty() && lane.notes.isEmpty()) << name;
}

using testsupport::cleanHarmonics;
using testsupport::honestChecks;

// Zero gain at every frequency is what the tone lane reports as a flat response. `hz` has to be
// filled first, because its size sets the length of both `db` and `shown`.
VhCurveResult flatCurveResult()
{
    VhCurveResult r;
    r.hz = { 20.0f, 50.0f, 1000.0f, 10000.0f, 19200.0f };
    r.db = r.shown = std::vector<float> (r.hz.size(), 0.0f);
    return r;
}

// A stress result that earns the robust lane grade 1: each test is flagged as run, the nulls are
// very deep and all 5 knobs moved. Tests that need a weak spot copy it and spoil one thing.
VhStressResult solidStress()
{
    VhStressResult r;
    r.buffersTested = true;
    r.buffersRepeatDb = r.buffersDiffDb = -300.0;
    r.ratesTested = true;
    r.ratesRepeatDb = 0.1;
    r.ratesDriftRatio = 0.5;
    r.knobs = r.knobsMoved = 5;
    r.recallTested = true;
    r.recallNullDb = r.recallRepeatDb = -300.0;
    return r;
}
} // namespace

TEST (CheckupSummary, OverallGradeAndTheFirstThingToKnow)
{
    struct Case
    {
        // `crashedOrHung` is separate from the software grade because a crash takes the headline
        // even where that lane is only at 3.
        const char* what;
        VhVerdictSummary lanes;
        bool crashedOrHung;
        int grade;
        juce::String headline;
    };
    // Grade and headline are chosen separately. The grade is the worst lane grade: 4, 1, 3, 1, 1
    // gives 4 because of the sound lane, yet honesty at 3 supplies the headline. The headline is
    // searched in a fixed order: a crash, honesty at 3 or worse, robust at 4, software at 4,
    // robust at 3, software at 3. If none of these applies, sound at 4 gives the artefacts text,
    // any remaining grade above 1 the colours text, and the rest is clean. Reordering these checks
    // changes which row fails.
    const Case cases[] = {
        { "every lane unmeasured counts as good", lanesGraded (0, 0, 0, 0, 0), false, 1, cleanHeadline },
        { "every lane good", lanesGraded (1, 1, 1, 1, 1), false, 1, cleanHeadline },
        { "distortion bad, the rest good", lanesGraded (4, 1, 1, 1, 1), false, 4, artefactsHeadline },
        { "tone ok, the rest good", lanesGraded (1, 2, 1, 1, 1), false, 2, coloursHeadline },
        { "distortion warn alone is still on purpose", lanesGraded (3, 1, 1, 1, 1), false, 3, coloursHeadline },
        { "dishonest is named before the sound", lanesGraded (4, 1, 3, 1, 1), false, 4, "honesty lane" },
        { "honesty ok starts the count at ok", lanesGraded (1, 1, 2, 1, 1), false, 2, coloursHeadline },
        { "honesty info neither raises nor lowers", lanesGraded (1, 2, 0, 1, 1), false, 2, coloursHeadline },
        { "honesty info with the rest good", lanesGraded (1, 1, 0, 1, 1), false, 1, cleanHeadline },
        { "an unknown grade is info", lanesGraded (7, 1, -1, 1, 1), false, 1, cleanHeadline },
        { "a crash is named before dishonesty", lanesGraded (1, 1, 4, 1, 4), true, 4, "software lane" },
        { "a crash is named even when the software lane is only warn", lanesGraded (4, 1, 1, 1, 3), true, 4,
          "software lane" },
        { "robust bad and software bad without a crash", lanesGraded (1, 1, 1, 4, 4), false, 4, "robust lane" },
        { "software bad before robust warn", lanesGraded (1, 1, 1, 3, 4), false, 4, "software lane" },
        { "robust warn before software warn", lanesGraded (1, 1, 1, 3, 3), false, 3, "robust lane" },
        { "software warn alone", lanesGraded (4, 1, 1, 2, 3), false, 4, "software lane" },
        { "dishonest before a bad software lane", lanesGraded (1, 1, 3, 1, 4), false, 4, "honesty lane" },
    };

    for (const auto& c : cases)
    {
        const auto overall = overallVerdict (c.lanes, c.crashedOrHung);
        EXPECT_EQ (overall.grade, c.grade) << c.what;
        EXPECT_EQ (overall.headline, c.headline) << c.what;
        // The sound detail and the software problem planted by `lanesGraded` must not leak into a
        // verdict derived from the lanes.
        EXPECT_TRUE (overall.detail.isEmpty() && overall.problems.isEmpty() && overall.notes.isEmpty()) << c.what;
    }
}

// A clean overall verdict claims only what was measured: it names the lanes that did not run, and
// with nothing measured it claims nothing.
TEST (CheckupSummary, CleanClaimsOnlyTheMeasuredLanes)
{
    auto threeUnmeasured = lanesGraded (1, 1, 1, 1, 1);
    threeUnmeasured.sound = threeUnmeasured.tone = threeUnmeasured.honesty = notMeasuredVerdict();
    // The robust lane has grade 0 here, as in rows of the previous test that end in the plain
    // clean headline. What makes it count as unmeasured is its headline, so rewording that text
    // can change the overall verdict.
    auto silentOutput = lanesGraded (1, 1, 1, 1, 1);
    silentOutput.robust = gradedVerdict (vhgrade::info, "Not measured (silent output)");
    // Honesty at 3 outranks the clean text altogether, so the headline does not mention the
    // missing tone lane.
    auto warnWithUnmeasured = lanesGraded (1, 1, 3, 1, 1);
    warnWithUnmeasured.tone = notMeasuredVerdict();
    struct Case { const char* what; VhVerdictSummary lanes; int grade; juce::String headline; };
    const Case cases[] = {
        { "three lanes not measured", threeUnmeasured, 1, "Clean on what was measured - not measured: sound, tone, honesty" },
        { "a lane with silent output", silentOutput, 1, "Clean on what was measured - not measured: robust" },
        { "a warning is named whatever else did not run", warnWithUnmeasured, 3, "honesty lane" },
    };
    for (const auto& c : cases)
    {
        const auto overall = overallVerdict (c.lanes, false);
        EXPECT_EQ (overall.grade, c.grade) << c.what;
        EXPECT_EQ (overall.headline, c.headline) << c.what;
    }
}

TEST (CheckupSummary, NoResultsAtAllClaimsNothing)
{
    // With no result passed in, the overall grade is 0. Five lanes at grade 0 with ordinary
    // headlines give 1 in the first test, so an empty checkup must not end up as that clean
    // verdict.
    const auto summary = overallGrade ({});
    expectNotMeasured (summary.sound, "sound");
    expectNotMeasured (summary.tone, "tone");
    expectNotMeasured (summary.honesty, "honesty");
    expectNotMeasured (summary.robust, "robust");
    expectNotMeasured (summary.software, "software");
    expectNotMeasured (summary.overall, "overall");
}

// The software tests run alone (an instrument, a pitch corrector): the software lane is the whole
// answer, so the overall verdict repeats it field by field, whatever it found.
TEST (CheckupSummary, WithOnlyASoftwareResultTheOverallVerdictIsTheSoftwareLane)
{
    // The variants below are copies that differ from this one in a single finding. The seven
    // entries must exist before `set (1, ...)` is called, since JUCE appends the string when the
    // index lies past the end.
    VhSoftwareResult clean;
    clean.testFailure = { "", "", "", "", "", "", "" };
    clean.testsRun = vhAllSoftwareTests;
    auto crashed = clean;
    crashed.testFailure.set (1, "crashed (bad memory access)");
    auto lostKnob = clean;
    lostKnob.freshTested = true;
    // The two lists run in parallel: the value at an index belongs to the knob name at the same
    // index.
    lostKnob.freshLostNames = { "Tone" };
    lostKnob.freshLostValues = { "0.50 -> 0.00" };
    auto silent = clean;
    silent.silentOutput = true;
    struct Case
    {
        const char* what;
        VhSoftwareResult software;
        int grade;
    };
    const Case cases[] = {
        { "clean", clean, vhgrade::good },
        { "a crash", crashed, vhgrade::bad },
        { "one weak spot", lostKnob, vhgrade::warn },
        { "silent, with a note", silent, vhgrade::info },
    };
    for (const auto& c : cases)
    {
        // The input holds pointers, and null stands for a test that did not run. `c` lives in the
        // table, so the pointer stays valid through the call.
        const auto summary = overallGrade ({ .software = &c.software });
        const auto lane = softwareVerdict (c.software);
        // The loop below compares against `softwareVerdict` itself and would accept a wrong grade
        // made on both sides. The grade from the table pins it independently.
        EXPECT_EQ (summary.software.grade, c.grade) << c.what;
        for (const auto* verdict : { &summary.software, &summary.overall })
        {
            EXPECT_EQ (verdict->grade, lane.grade) << c.what;
            EXPECT_EQ (verdict->headline, lane.headline) << c.what;
            EXPECT_EQ (verdict->detail, lane.detail) << c.what;
            EXPECT_EQ (verdict->problems, lane.problems) << c.what;
            EXPECT_EQ (verdict->notes, lane.notes) << c.what;
        }
        expectNotMeasured (summary.sound, "sound");
        expectNotMeasured (summary.robust, "robust");
    }
    // Without a note in at least one case, comparing `notes` above would only match empty lists
    // and prove nothing about the copy.
    EXPECT_FALSE (softwareVerdict (silent).notes.isEmpty()) << "the silent case carries a note to copy";

    // With any other result beside it, the overall verdict is derived from the lanes again.
    const auto solid = solidStress();
    // The crash still supplies the headline, but the problem list stays empty, which shows that
    // the lane is no longer copied whole. Designated initialisers must follow the declaration
    // order, so `stress` comes before `software`.
    const auto withStress = overallGrade ({ .stress = &solid, .software = &crashed });
    EXPECT_EQ (withStress.overall.headline, withStress.software.headline);
    EXPECT_TRUE (withStress.overall.problems.isEmpty());
}

TEST (CheckupSummary, LanesAreBuiltFromTheirOwnResults)
{
    // Starting from clean harmonics, only the spur is raised: -50 dB and 20 dB above its
    // surroundings, enough for a sound grade of 4.
    auto aliasing = cleanHarmonics();
    aliasing.worstSpurDb = -50.0;
    aliasing.spurAboveLocalFloorDb = 20.0;
    const auto curve = flatCurveResult();
    auto lying = honestChecks();
    // The latency is the one value altered, so the honesty headline counts exactly one problem.
    lying.measuredLatency = 103.5;

    const auto summary = overallGrade ({ .harmonics = &aliasing, .curve = &curve, .checks = &lying });
    EXPECT_EQ (summary.sound.headline, "Adds audible digital junk (aliasing) unrelated to the note");
    EXPECT_EQ (summary.sound.grade, 4);
    EXPECT_EQ (summary.tone.headline, "Does not change the tone - flat response");
    EXPECT_EQ (summary.honesty.headline, "One problem: lies about its delay");
    expectNotMeasured (summary.robust, "robust");
    expectNotMeasured (summary.software, "software");
    // The 4 comes from the sound lane while the headline comes from honesty, the same split as in
    // the table of the first test, now starting from raw results.
    EXPECT_EQ (summary.overall.grade, 4);
    EXPECT_EQ (summary.overall.headline, "One problem: lies about its delay");

    const auto clean = cleanHarmonics();
    const auto honest = honestChecks();
    const auto good = overallGrade ({ .harmonics = &clean, .curve = &curve, .checks = &honest });
    EXPECT_EQ (good.sound.grade, 1);
    EXPECT_EQ (good.honesty.headline, "Honest plugin: latency, bypass, polarity, DC and noise all check out");
    EXPECT_EQ (good.overall.grade, 1);
    EXPECT_EQ (good.overall.headline, "Clean on what was measured - not measured: robust, software");

    // One click with a named knob lowers the robust lane to 3; its text, including the knob name,
    // becomes the overall headline unchanged.
    auto clicks = solidStress();
    clicks.clicks = 1;
    clicks.clickKnobs.add ("Click Gain");
    const auto weakSpot = overallGrade ({ .harmonics = &clean, .curve = &curve, .checks = &honest, .stress = &clicks });
    EXPECT_EQ (weakSpot.robust.headline, "One weak spot: clicks when you move Click Gain");
    EXPECT_EQ (weakSpot.overall.grade, 3);
    EXPECT_EQ (weakSpot.overall.headline, "One weak spot: clicks when you move Click Gain");

    const auto solid = solidStress();
    const auto stressOnly = overallGrade ({ .stress = &solid });
    EXPECT_EQ (stressOnly.robust.grade, 1);
    expectNotMeasured (stressOnly.sound, "sound");
    EXPECT_EQ (stressOnly.overall.headline, "Clean on what was measured - not measured: sound, tone, honesty, software");

    // A software test that crashed is the first thing to know, even over a worse sound lane.
    VhSoftwareResult crashed;
    crashed.testFailure = { "", "crashed (bad memory access)", "", "", "", "", "" };
    const auto crash = overallGrade ({ .harmonics = &aliasing, .curve = &curve, .checks = &honest, .software = &crashed });
    // The expected text is computed rather than spelled out, because this test is about which lane
    // is named and not about the wording of a crash.
    EXPECT_EQ (crash.software.headline, softwareVerdict (crashed).headline);
    EXPECT_EQ (crash.overall.headline, crash.software.headline);

    // The shootout card passes only the sound and tone results.
    const auto soundAndTone = overallGrade ({ .harmonics = &aliasing, .curve = &curve });
    // The same aliasing led to the honesty headline above. Without a checks result no lane
    // outranks the sound, so the artefacts text appears, and a bad grade does not list the lanes
    // that are missing.
    expectNotMeasured (soundAndTone.honesty, "honesty");
    EXPECT_EQ (soundAndTone.overall.grade, 4);
    EXPECT_EQ (soundAndTone.overall.headline, artefactsHeadline);
}

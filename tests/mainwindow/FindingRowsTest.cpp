// The rows of the SOFTWARE and STRESS result cards, built from records whose findings are known.
#include <gtest/gtest.h>

#include "core/VhNotMeasured.h"
#include "tabs/VhFindingRows.h"

namespace
{
// The visible part of a result row. In the expectations below, kind 0 is a pass, 1 a problem, and
// 2 a row that gives no judgement, usually with "-" as its badge. The row's label is not part of
// this and is compared separately where it matters.
struct Row
{
    int kind;
    const char* text;
    const char* badge;
};

// Compares with EXPECT, so one wrong field does not hide the others. Kind and badge print the
// row's sentence when they differ, because a bare "0 against 1" would not tell which row of a loop
// failed.
void expectRow (const VhFinding& row, const Row& expected)
{
    EXPECT_EQ (row.kind, expected.kind) << row.text;
    EXPECT_EQ (row.text, expected.text);
    EXPECT_EQ (row.badge, expected.badge) << row.text;
}

VhSoftwareResult testedEffect()
{
    VhSoftwareResult r;
    r.rtTested = true;
    r.rtBlocks = 1000;
    r.freshTested = r.instTested = r.saveTested = r.tpTested = r.bigTested = true;
    r.freshNullDb = r.instAudioDb = r.saveNullDb = r.bigWorstDb = -250.0;
    r.freshRepeatDb = r.instRepeatDb = r.saveRepeatDb = -250.0;
    r.saveCount = 40;
    r.saveWorstMs = 1.0;
    r.saveBaselineWorstMs = 1.0;
    r.saveBudgetMs = 10.7;
    // One entry per test, in the order of the rows, with index 6 for NOTES. An empty string means
    // that the test ran to its end.
    r.testFailure = { "", "", "", "", "", "", "" };
    return r;
}

// The stress counterpart: five controls, all moved, with no failures. A field left out here keeps
// its default, and some expected texts rest on that, such as the "0.00 dB" of SAMPLE RATES.
VhStressResult testedStress()
{
    VhStressResult r;
    r.buffersTested = r.ratesTested = r.recallTested = true;
    r.buffersRepeatDb = r.buffersDiffDb = r.recallNullDb = r.recallRepeatDb = -250.0;
    r.buffersWorstCase = "64";
    r.knobs = 5;
    r.knobsMoved = 5;
    // No edge was measured, which the KNOB MOVES row shows as "silent" rather than as a level.
    r.worstEdgeDb = -999.0;
    r.loudestDb = -6.02;
    return r;
}
} // namespace

// Pins the limits of the number formatting. Both -999 and -998 mean that nothing was measured and
// give "-", while -200 and below, down to the -250 used here, is bit-exact. A spectral comparison
// does not claim bit-exactness: the same -250 becomes "-250.0 dB apart".
TEST (FindingTexts, DecibelsCountsAndNameLists)
{
    VhSoftwareResult sampleCompare, spectral;
    spectral.spectralCompare = true;
    struct DbCase
    {
        const VhSoftwareResult* result;
        double db;
        const char* text;
    };
    for (const auto& c : { DbCase { &sampleCompare, -999.0, "-" }, DbCase { &spectral, -999.0, "-" },
                           DbCase { &sampleCompare, -998.0, "-" }, DbCase { &sampleCompare, -250.0, "bit-exact" },
                           DbCase { &sampleCompare, -200.0, "bit-exact" }, DbCase { &spectral, -250.0, "-250.0 dB apart" },
                           DbCase { &sampleCompare, -42.34, "-42.3 dB" }, DbCase { &spectral, -42.34, "-42.3 dB apart" } })
        EXPECT_EQ (testDbText (*c.result, c.db), c.text) << c.db;

    EXPECT_EQ (stressDbText (-999.0), "-") << "nothing read is not bit-exact";
    EXPECT_EQ (stressDbText (-250.0), "bit-exact");
    EXPECT_EQ (stressDbText (-200.0), "bit-exact");
    // One dB above the inclusive -200 limit, the figure itself is shown.
    EXPECT_EQ (stressDbText (-199.0), "-199.0 dB");
    EXPECT_EQ (stressDbText (-42.3), "-42.3 dB");

    EXPECT_EQ (firstThreeNames ({}), "");
    EXPECT_EQ (firstThreeNames ({ "Gain" }), "Gain");
    EXPECT_EQ (firstThreeNames ({ "Gain", "Mix", "Tone" }), "Gain, Mix, Tone");
    // The ellipsis appears from the fourth name on; exactly three names are listed without it.
    EXPECT_EQ (firstThreeNames ({ "Gain", "Mix", "Tone", "Drive" }), "Gain, Mix, Tone, ...");
}

// applyTestFailure appends one row per call. It looks up the failure by the test's index and falls
// back to the finding passed in when that entry is empty. The row takes the label given in the
// call, not the finding's own, which is why the finding is labelled "ignored".
TEST (FindingTexts, TestFailureReplacesTheFindingAndNamesTheRow)
{
    auto r = testedEffect();
    r.testFailure = { "crashed (bad memory access)", "hung", "could not run: hung while loading", "", "", "", "" };
    const VhFinding passed { "ignored", 0, "all fine", "clean" };
    std::vector<VhFinding> rows;
    for (int test = 0; test < 4; ++test)
        applyTestFailure (r, "TEST " + juce::String (test), test, passed, rows);
    ASSERT_EQ (rows.size(), 4u);
    for (int test = 0; test < 4; ++test)
        EXPECT_EQ (rows[(size_t) test].label, "TEST " + juce::String (test));
    // A crash or a hang is a problem of the plug-in, so the text gets "the plugin" in front and
    // the badge names the failure. A test that could not run says nothing about the plug-in: its
    // text stays as it is and its kind is 2.
    expectRow (rows[0], { 1, "the plugin crashed (bad memory access)", "CRASH" });
    expectRow (rows[1], { 1, "the plugin hung", "HUNG" });
    expectRow (rows[2], { 2, "could not run: hung while loading", "-" }); // "could not" wins over "hung"
    expectRow (rows[3], { 0, "all fine", "clean" });

    // A missing entry reads as no failure.
    r.testFailure.clear();
    // Rows are appended, so without this rows[0] would still be the crash from the first part.
    rows.clear();
    applyTestFailure (r, "AUDIO THREAD", 0, passed, rows);
    expectRow (rows[0], { 0, "all fine", "clean" });
}

// The order of the rows is also the order of the indices in testFailure, and the other tests
// address rows by number. Moving a row therefore means changing the expectations throughout.
TEST (SoftwareRows, CleanEffectPassesEveryTestInOrder)
{
    const auto rows = softwareFindingRows (testedEffect());
    ASSERT_EQ (rows.size(), 6u) << "NOTES is an instrument's row";
    const char* labels[] = { "AUDIO THREAD", "NEW SESSION", "TWO INSTANCES", "AUTOSAVE", "TRANSPORT", "BIG BUFFERS" };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i].label, labels[i]);
    // rtHookedSlots is left at its default here, so the sentence admits that files and locks were
    // not watched. With slots hooked, the instrument further down gets the wording that covers
    // them.
    expectRow (rows[0], { 0, "no memory trouble while it plays - files and locks not visible", "clean" });
    expectRow (rows[1], { 0, "a new copy comes back with the same settings and sound", "bit-exact" });
    expectRow (rows[2], { 0, "two copies stay out of each other's way", "bit-exact" });
    expectRow (rows[3], { 0, "40 saves while playing - no stall, same sound", "1.0 ms" });
    expectRow (rows[4], { 0, "does not use the tempo - survives jumps and stops", "clean" });
    expectRow (rows[5], { 0, "the same sound up to 8192 samples and at 192 kHz", "bit-exact" });
}

// Rows of tests that had nothing to show: output that is NaN from the start leaves every sound
// comparison without a reference (the breakage each test then sees is the plug-in's from the
// start, not its own finding), and a run that ended early names why the rest did not run.
TEST (SoftwareRows, TestsWithoutAComparisonOrARunSaySoAndWhy)
{
    auto nan = testedEffect();
    nan.nonFiniteOutput = true;
    // Each of these would be a problem in its own row if the output had been finite at the start.
    // With nonFiniteOutput set they must not be reported as findings.
    nan.instCloseBroken = nan.saveNonFinite = nan.tpNonFinite = true;
    nan.bigFailures = { "2048 samples: NaN or infinity" };
    const Row notCompared { 2, "sound not compared - its output is NaN or infinite from the start", "-" };
    auto rows = softwareFindingRows (nan);
    ASSERT_EQ (rows.size(), 6u);
    // Starts at 1 because AUDIO THREAD does not compare sound.
    for (size_t i = 1; i < rows.size(); ++i)
        expectRow (rows[i], notCompared);

    // What does not rest on the sound is still found.
    nan.instKnobLeaks = { "Gain" };
    nan.saveWorstMs = 50.0;
    rows = softwareFindingRows (nan);
    expectRow (rows[2], { 1, "moving the second copy moves Gain on the first", "1 moved" });
    expectRow (rows[3], { 1, "saving stalls the audio: a buffer took 50.0 ms, it has 10.7 ms", "50.0 ms" });

    // Starts from an empty result, so no test is marked as run. The row with its own failure,
    // index 3, reports that crash; the remaining five give notRunReason after "not run - ".
    VhSoftwareResult cut;
    cut.testFailure = { "", "", "", "crashed (bad memory access) at saving while loading", "", "", "" };
    cut.notRunReason = "every copy crashed (bad memory access) when asked for its state while loading";
    rows = softwareFindingRows (cut);
    ASSERT_EQ (rows.size(), 6u);
    for (size_t i : { 0u, 1u, 2u, 4u, 5u })
        expectRow (rows[i], { 2, "not run - every copy crashed (bad memory access) when asked for its state while loading", "-" });
    expectRow (rows[3], { 1, "the plugin crashed (bad memory access) at saving while loading", "CRASH" });
}

TEST (SoftwareRows, EdgeCasesOfTheTables)
{
    // 10 of 1000 blocks allocate: exactly 1 %, a problem for an effect.
    auto effect = testedEffect();
    effect.rtHeapBlocks = 10;
    // The average number of calls is cut, not rounded: 12.7 becomes "12 calls".
    effect.rtHeapCalls = 12.7;
    expectRow (softwareFindingRows (effect)[0], { 1, "allocates memory in 10 of 1000 buffers while it plays", "12 calls" });

    // For an instrument the threshold is 200 blocks; below it the row goes on and names the allocations.
    auto instrument = effect;
    instrument.instrument = true;
    instrument.rtHookedSlots = 3;
    instrument.notesTested = true;
    instrument.notesTimingJudged = true;
    instrument.noteTimingErrorSamples = 0.0;
    // An instrument gets a seventh row, NOTES, at index 6.
    auto rows = softwareFindingRows (instrument);
    ASSERT_EQ (rows.size(), 7u);
    expectRow (rows[0], { 0, "no memory, file or lock trouble while it plays - small allocations around notes", "clean" });
    expectRow (rows[6], { 0, "notes land where they were played, nothing sticks, survives 128 at once", "0 samples" });

    // Lost names: one takes the verb's "s"; four are cut after three.
    auto lost = testedEffect();
    lost.freshLostNames = { "Gain" };
    expectRow (softwareFindingRows (lost)[1], { 1, "Gain comes back wrong in a new copy, whichever way it is loaded", "1 lost" });
    // The sentence stops after three names, but the badge still counts all four.
    lost.freshLostNames = { "Gain", "Mix", "Tone", "Drive" };
    expectRow (softwareFindingRows (lost)[1],
               { 1, "Gain, Mix, Tone, ... come back wrong in a new copy, whichever way it is loaded", "4 lost" });

    // Big-buffer failures: the first alone, or with how many more.
    auto big = testedEffect();
    big.bigFailures = { "silent at 8192 samples" };
    expectRow (softwareFindingRows (big)[5], { 1, "silent at 8192 samples", "1 fail" });
    // The first failure is spelled out and the others are counted: 3 - 1 gives "+2 more", while
    // the badge keeps the total of 3.
    big.bigFailures = { "silent at 8192 samples", "NaN at 192 kHz", "clicks at 0-sample buffers" };
    expectRow (softwareFindingRows (big)[5], { 1, "silent at 8192 samples (+2 more)", "3 fail" });

    // Two instances 42.3 dB below full scale against a bit-exact repeat disturb each other.
    auto pair = testedEffect();
    // The repeat figure stays at -250, so the plug-in reproduces itself exactly and the difference
    // must come from the second copy.
    pair.instAudioDb = -42.3;
    expectRow (softwareFindingRows (pair)[2], { 1, "two copies playing together disturb each other's sound", "-42.3 dB" });

    // An autosave whose worst buffer took longer than both three baselines and the budget stalls.
    auto stall = testedEffect();
    // The limits are 3 x 1.0 = 3.0 ms and 10.7 ms; 25.0 ms exceeds both.
    stall.saveWorstMs = 25.0;
    expectRow (softwareFindingRows (stall)[3], { 1, "saving stalls the audio: a buffer took 25.0 ms, it has 10.7 ms", "25.0 ms" });

    // Output that turns NaN or infinite: the counters behind these rows count both, and the rows say so.
    auto broken = instrument;
    broken.tpNonFinite = true;
    broken.notesNonFinite = true;
    rows = softwareFindingRows (broken);
    expectRow (rows[4], { 1, "the DAW's transport breaks its output (NaN/inf)", "NaN/inf" });
    expectRow (rows[6], { 1, "its output breaks (NaN/inf) under notes", "NaN/inf" });

    // A crash in BIG BUFFERS and a hang in NEW SESSION replace their findings.
    auto failed = testedEffect();
    // An index in testFailure is a row index: 5 is BIG BUFFERS and 1 is NEW SESSION. The baseline
    // fills all seven entries, so set() replaces an existing one.
    failed.testFailure.set (5, "crashed (bad memory access) at 0-sample buffers");
    failed.testFailure.set (1, "hung");
    rows = softwareFindingRows (failed);
    expectRow (rows[5], { 1, "the plugin crashed (bad memory access) at 0-sample buffers", "CRASH" });
    expectRow (rows[1], { 1, "the plugin hung", "HUNG" });
}

// The baseline's -250 dB figures would read as bit-exact here, although they compare silence with
// silence. Silence must turn such passes into kind 2 without hiding a real problem, which is what
// the transport row shows.
TEST (SoftwareRows, SilentInstrumentJudgesOnlyTheAudioThreadAndItsProblems)
{
    auto r = testedEffect();
    r.instrument = true;
    r.silentOutput = true;
    r.notesTested = true;
    r.notesSilent = true;
    r.tpSilentWithoutHead = true; // a problem keeps its sentence
    const auto rows = softwareFindingRows (r);
    ASSERT_EQ (rows.size(), 7u);
    EXPECT_EQ (rows[0].kind, 0);
    // For an instrument this row explains the silence, where a silent effect gets the general "no
    // sound to compare".
    expectRow (rows[1], { 2, "it made no sound at its defaults - demo or empty patch, not judged", "-" });
    for (size_t i : { 2u, 3u, 5u })
    {
        expectRow (rows[i], { 2, "no sound to compare - not judged", "-" });
        EXPECT_FALSE (rows[i].label.isEmpty());
    }
    expectRow (rows[4], { 1, "silent when the host gives it no transport", "silent" });
    expectRow (rows[6], { 2, "made no sound from a note at these settings - load a patch", "-" });
}

TEST (SoftwareRows, SilentEffectClaimsNoSameSound)
{
    // An effect silent on the probe leaves every comparison two silences: "same sound" says nothing.
    auto r = testedEffect();
    r.silentOutput = true;
    const auto rows = softwareFindingRows (r);
    ASSERT_EQ (rows.size(), 6u);
    EXPECT_EQ (rows[0].kind, 0) << "the audio thread is watched whatever it plays";
    for (size_t i = 1; i < rows.size(); ++i)
        expectRow (rows[i], { 2, "no sound to compare - not judged", "-" });
}

// Several conditions can hold at once, and the first matching one decides the sentence. The result
// is reset to the baseline between groups, but inside a group the fields pile up on purpose, so
// the order of the assignments is part of the test.
TEST (StressRows, TablesPickTheFirstMatchingLine)
{
    auto r = testedStress();
    auto rows = stressFindingRows (r);
    ASSERT_EQ (rows.size(), 5u);
    const char* labels[] = { "BUFFER SIZES", "SAMPLE RATES", "KNOB MOVES", "EXTREMES", "RECALL" };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i].label, labels[i]);
    expectRow (rows[0], { 0, "same output in 512, 64 and uneven buffers", "bit-exact" });
    expectRow (rows[1], { 0, "the same sound at every rate tested", "0.00 dB" });
    expectRow (rows[2], { 0, "5 controls move without a click", "silent" });
    expectRow (rows[3], { 0, "no blow-ups at any minimum or maximum", "-6.0 dBFS" });
    expectRow (rows[4], { 0, "every control and the sound come back", "bit-exact" });

    // The verdict is not a plain margin over the repeat figure: -199 against -250 is 51 dB apart
    // and passes, while -50 against -80 is only 30 dB apart and fails. In the last case the sound
    // is bit-exact, yet a moved delay is still a problem, shown without its sign.
    struct BufferCase
    {
        double diff, repeat;
        int delay;
        Row row;
    };
    for (const auto& c : { BufferCase { -70.0, -80.0, 0, { 0, "same output in 512, 64 and uneven buffers", "-70.0 dB" } },
                           BufferCase { -50.0, -80.0, 0, { 1, "sounds different in 64 buffers than in 512", "-50.0 dB" } },
                           BufferCase { -199.0, -250.0, 0, { 0, "same output in 512, 64 and uneven buffers", "-199.0 dB" } },
                           BufferCase { -250.0, -250.0, -3, { 1, "its delay moves by 3 samples in 64 buffers", "bit-exact" } } })
    {
        r = testedStress();
        r.buffersDiffDb = c.diff;
        r.buffersRepeatDb = c.repeat;
        r.buffersDelayShift = c.delay;
        expectRow (stressFindingRows (r)[0], c.row);
    }

    r = testedStress();
    // A sound that varies by 0.5 dB between identical runs cannot be judged, so even a drift of
    // 6.0 dB at nine times the ratio is not reported. Lowering the repeat to 0.1 below lets that
    // same drift through.
    r.ratesRepeatDb = 0.5;
    r.ratesDriftRatio = 9.0;
    r.ratesDriftDb = 6.0;
    expectRow (stressFindingRows (r)[1], { 2, "its sound changes by itself - not judged", "0.5 dB" });
    r.ratesRepeatDb = 0.1;
    r.ratesDriftHz = 15012.4;
    r.ratesDriftRate = 44100.0;
    expectRow (stressFindingRows (r)[1], { 1, "shifts by 6.0 dB around 15012 Hz at 44.1 kHz", "6.0 dB" });
    // With the ratio down at 0.5 the drift no longer counts as a shift, and ratesOtherNoiseDb
    // makes the row state its limited resolution. The badge has two decimals here: 0.123 becomes
    // "0.12 dB".
    r.ratesDriftRatio = 0.5;
    r.ratesDriftDb = 0.123;
    r.ratesOtherNoiseDb = 0.8;
    expectRow (stressFindingRows (r)[1], { 0, "no shift beyond what this test can resolve through this much clipping", "0.12 dB" });

    r = testedStress();
    // Controls that left the sound unchanged are taken out of the count: 5 - 4 leaves 1, which
    // also switches the sentence to the singular. Below, 3 - 3 leaves none, and the row turns into
    // "nothing to judge".
    r.changedNothing = 4;
    expectRow (stressFindingRows (r)[2], { 0, "1 control moves without a click - 4 changed nothing, not judged", "silent" });
    r.knobsMoved = 3;
    r.changedNothing = 3;
    expectRow (stressFindingRows (r)[2], { 2, "no control changed the test tone - nothing to judge", "-" });
    // knobsMoved is still 3 from above, so the total reads "2 of 3" and not "of 5".
    r.changedNothing = 0;
    r.clicks = 2;
    r.clickKnobs = { "Cutoff", "Gain" };
    r.worstEdgeDb = -31.24;
    expectRow (stressFindingRows (r)[2], { 1, "2 of 3 click: Cutoff, Gain", "-31.2 dB" });

    r = testedStress();
    r.extremeFailures = 1;
    r.extremeProblems = { "Drive at its maximum: NaN / inf" };
    expectRow (stressFindingRows (r)[3], { 1, "Drive at its maximum: NaN / inf", "1 fail" });
    // The count comes from extremeFailures: 4 - 1 gives "+3 more".
    r.extremeFailures = 4;
    r.extremeProblems = { "Drive at its maximum: NaN / inf", "a", "b", "c" };
    expectRow (stressFindingRows (r)[3], { 1, "Drive at its maximum: NaN / inf (+3 more)", "4 fail" });

    r = testedStress();
    // A glide of 1.5 s is not worth a mention, one of 2.0 s is.
    r.settleSeconds = 1.5;
    expectRow (stressFindingRows (r)[4], { 0, "every control and the sound come back", "bit-exact" });
    r.settleSeconds = 2.0;
    expectRow (stressFindingRows (r)[4], { 0, "comes back - after gliding for 2.0 s", "bit-exact" });
    // A silent output leaves no sound to compare: no null, and no claim that the sound came back.
    r.recallNullDb = r.recallRepeatDb = vhNotMeasured;
    expectRow (stressFindingRows (r)[4], { 2, "controls come back; the sound was not compared (silent output)", "-" });
    // From here on nothing is reset, so each new condition must outrank those set before it: a
    // lost control beats the missing comparison, a different sound beats the lost control, having
    // no saved state beats both, and an untested recall beats them all.
    r.controlsLost = 1;
    r.lost = { "Mix" };
    expectRow (stressFindingRows (r)[4], { 1, "1 come back wrong: Mix", "1 lost" });
    r.recallNullDb = -42.3;
    expectRow (stressFindingRows (r)[4], { 1, "sounds different after the settings are loaded back", "-42.3 dB" });
    r.savesNoState = true;
    expectRow (stressFindingRows (r)[4], { 1, "saves no settings at all - a reopened session starts blank", "empty" });
    r.recallTested = false;
    expectRow (stressFindingRows (r)[4], { 2, "not tested", "-" });

    // No continuous controls: the three control rows say so; silent output: nothing to compare.
    r = VhStressResult();
    rows = stressFindingRows (r);
    expectRow (rows[0], { 2, "silent output - nothing to compare", "-" });
    expectRow (rows[1], { 2, "silent output - nothing to compare", "-" });
    for (size_t i : { 2u, 3u, 4u })
        expectRow (rows[i], { 2, "no continuous controls to move", "-" });
}

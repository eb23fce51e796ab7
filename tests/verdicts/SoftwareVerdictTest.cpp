/*
 * Checks the software verdict, which turns the record of a plugin's behaviour in a host into a
 * grade, a headline, a problem list and notes. Rows take a passing effect or instrument record,
 * alter it, and compare what softwareVerdict returns. They fix the numeric bounds, the order in
 * which problems are named, which finding hides another in the same test, and what is only noted.
 * A separate test covers a record with more problems than the headline names.
 */
#include <gtest/gtest.h>

#include "verdicts/VhSoftwareVerdict.h"

#include <functional>

namespace
{
/** An effect that ran every test and passed each: 100 watched blocks, one hooked slot, sound
    differences at the floor. */
VhSoftwareResult cleanEffect()
{
    // Fields left alone here, such as the heap, lock and print counters, rely on defaults that
    // mean "nothing found"; the "clean effect" row would fail otherwise.
    VhSoftwareResult r;
    r.pluginName = "Clean";
    // Marks each test as run, so a row that wants a test missing has to say so itself, through its
    // tested flag or a failure entry.
    r.testsRun = vhAllSoftwareTests;
    // One blank entry per test, because rows replace entries by index and StringArray::set appends
    // when the index lies past the end: without the filling, set (3) would land in slot 0. The
    // rows show the order: 0 audio thread, 1 new session, 2 two instances, 3 autosave, 4
    // transport, 5 big buffers, 6 notes. Text starting with "crashed" or "hung" makes a problem;
    // "could not open a second copy" makes a note.
    for (int i = 0; i < vhSoftwareTestCount; ++i)
        r.testFailure.add ({});
    r.rtTested = true;
    // Lock counts are judged only with a hooked slot: with 0 slots even a million locks pass.
    r.rtHookedSlots = 1;
    // The audio-thread counts are judged relative to this number. An instrument passes with 19
    // heap blocks in 100 and fails with 20, while an effect fails with 1. Ten moving blocks add 4
    // x 10, so the lock limit is 8 x 140 = 1120 and one more fails. Printed bytes count from one
    // per block: 99 pass, 100 do not.
    r.rtBlocks = 100;
    r.freshTested = true;
    // The new session may differ by up to 12 dB more than the repeat: with a repeat of -50 dB,
    // -38.0 passes and -37.9 fails.
    r.freshNullDb = r.freshRepeatDb = -300.0;
    r.instTested = true;
    // Rows that set these four to -999 stand for a test that heard nothing. That gives grade 0 and
    // a note, not a claim that the copies leave each other alone.
    r.instAudioDb = r.instKnobDb = r.instCloseDb = r.instRepeatDb = -300.0;
    r.saveTested = true;
    // A stall needs the worst block to exceed both three times this baseline and the budget. With
    // a baseline of 3 ms, 12 ms is above 9 ms and above 10.667 ms, so it fails; with 4 ms the
    // limit is 12 ms and the same block passes.
    r.saveBaselineWorstMs = 1.0;
    r.saveWorstMs = 2.0;
    r.saveBudgetMs = 10.667;
    r.saveNullDb = r.saveRepeatDb = -300.0;
    r.tpTested = true;
    r.tpTempoDiffDb = -300.0;
    r.bigTested = true;
    r.bigWorstDb = -300.0;
    return r;
}

VhSoftwareResult cleanInstrument()
{
    // Builds on the effect so that both records share the same passing values, and a row's result
    // depends only on its own change and on the instrument rules.
    auto r = cleanEffect();
    r.instrument = true;
    r.notesTested = true;
    // Timing errors are ignored when this is false: 511 samples late is a weak spot with it and no
    // finding without it.
    r.notesTimingJudged = true;
    r.noteReleaseSeconds = 0.3;
    // Well under the 30 dB limit above which the plugin "breaks under many notes"; the failing row
    // uses 34.05.
    r.notePeakDb = 6.0;
    return r;
}

// Names sessions, instances and transport, but not the audio thread, so it still holds for a
// record whose audio thread was not measured.
constexpr const char* built = "Built properly: clean on sessions, instances and transport";
// Expected when spectralCompare or freshSpectral is set. The first keeps differences between
// copies and after autosaves from counting, while the new session is still judged unless its own
// flag is set.
constexpr const char* varies = "this patch varies from render to render: sound differences are reported, not judged";
// For the silent instrument. That row also sets freshSilent and expects no problem from it: a
// plugin that was silent to begin with cannot be blamed for coming back silent.
constexpr const char* madeNoSound = "it made no sound from notes at these settings: sound comparisons did not run";

using Change = std::function<void (VhSoftwareResult&)>;

struct SoftwareCase
{
    const char* what;
    // Picks the starting record. The choice matters because the heap limit depends on whether the
    // record is an instrument, and the silence note is worded differently for each.
    VhSoftwareResult (*base)();
    Change change;
    int grade;
    // An owning string instead of a plain pointer, since the detail of the last row is put
    // together at run time.
    juce::String headline;
    juce::String detail;
};
} // namespace

TEST (SoftwareVerdict, Cases)
{
    // Within one test the most telling finding hides the others: an empty state hides silence,
    // silence hides a sound difference, and non-finite transport output hides silence without a
    // head. A plugin that plays from the transport is excused for silence while stopped or without
    // a head, but not for ignoring the tempo. One ordinary finding gives grade 3, one crash or
    // hang gives 4, and so do two or more problems. Grade 0 is for records where nothing was found
    // but no sound was heard.
    const SoftwareCase cases[] = {
        { "clean effect", cleanEffect, [] (VhSoftwareResult&) {}, 1, built, "" },
        { "clean instrument", cleanInstrument, [] (VhSoftwareResult&) {}, 1, built, "" },
        { "an error wins over every finding", cleanEffect,
          [] (VhSoftwareResult& r) { r.error = "the plugin hangs while loading"; r.testFailure.set (3, "crashed (abort)"); },
          3, "Measurement failed", "the plugin hangs while loading" },
        { "one crash is bad on its own", cleanEffect,
          [] (VhSoftwareResult& r) { r.testFailure.set (3, "crashed (bad memory access) at saving"); },
          4, "1 problem: crashed in the autosave test", "" },
        { "a hang names its test", cleanInstrument, [] (VhSoftwareResult& r) { r.testFailure.set (6, "hung at 128 keys"); },
          4, "1 problem: hung in the notes test", "" },
        { "a failure that could not run is a note, not a problem", cleanEffect,
          [] (VhSoftwareResult& r) { r.testFailure.set (2, "could not open a second copy: no memory"); },
          1, built, "the two instances test did not run: could not open a second copy: no memory" },
        { "missing failure entries read as empty", cleanEffect, [] (VhSoftwareResult& r) { r.testFailure.clear(); }, 1, built, "" },
        // Nothing measures the audio thread: the verdict neither names it nor notes it.
        { "audio thread not measured", cleanEffect, [] (VhSoftwareResult& r) { r.rtTested = false; }, 1, built, "" },
        { "audio thread crashed: the crash only", cleanEffect,
          [] (VhSoftwareResult& r) { r.rtTested = false; r.testFailure.set (0, "crashed"); },
          4, "1 problem: crashed in the audio thread test", "" },

        { "instrument: 19 heap blocks in 100 pass", cleanInstrument, [] (VhSoftwareResult& r) { r.rtHeapBlocks = 19; }, 1, built, "" },
        { "instrument: 20 heap blocks in 100 fail", cleanInstrument, [] (VhSoftwareResult& r) { r.rtHeapBlocks = 20; },
          3, "One weak spot: allocates memory on the audio thread", "" },
        { "effect: 1 heap block in 100 fails", cleanEffect, [] (VhSoftwareResult& r) { r.rtHeapBlocks = 1; },
          3, "One weak spot: allocates memory on the audio thread", "" },
        { "8 locks per watched block pass (moving blocks count 4 times)", cleanEffect,
          [] (VhSoftwareResult& r) { r.rtMoveBlocks = 10; r.rtLocks = 8.0 * 140.0; }, 1, built, "" },
        { "more than 8 locks per watched block fail", cleanEffect,
          [] (VhSoftwareResult& r) { r.rtMoveBlocks = 10; r.rtLocks = 8.0 * 140.0 + 1.0; },
          3, "One weak spot: takes many locks on the audio thread", "" },
        { "locks never count without a hooked slot", cleanEffect,
          [] (VhSoftwareResult& r) { r.rtHookedSlots = 0; r.rtLocks = 1.0e6; }, 1, built, "" },
        { "printing in two windows while never printing idle", cleanEffect,
          [] (VhSoftwareResult& r) { r.rtPrintWindows = 2; }, 3, "One weak spot: prints debug text while it plays", "" },
        { "printing also when idle, and fewer bytes than blocks: not counted", cleanEffect,
          [] (VhSoftwareResult& r) { r.rtPrintWindows = 2; r.rtIdlePrintWindows = 1; r.rtPrintBytes = 99.0; }, 1, built, "" },
        { "audio-thread problems in their order", cleanEffect,
          [] (VhSoftwareResult& r) { r.rtLocks = 1.0e6; r.rtSleeps = 1.0; r.rtPrintBytes = 100.0; r.rtIo = 2.0; r.rtHeapBlocks = 1; },
          4, "5 problems: allocates memory on the audio thread, touches files or the network on the audio thread, "
             "prints debug text while it plays + 2 more", "" },

        { "silent and different: silent only", cleanEffect,
          [] (VhSoftwareResult& r) { r.freshSilent = true; r.freshNullDb = 0.0; },
          3, "One weak spot: comes back silent in a new session", "" },
        { "empty state comes first", cleanEffect,
          [] (VhSoftwareResult& r) { r.freshEmptyState = true; r.freshSilent = true; },
          3, "One weak spot: saves nothing for a new session", "" },
        { "new session different just above repeat + 12", cleanEffect,
          [] (VhSoftwareResult& r) { r.freshRepeatDb = -50.0; r.freshNullDb = -37.9; },
          3, "One weak spot: sounds different when a session reopens", "" },
        { "new session at repeat + 12 passes", cleanEffect,
          [] (VhSoftwareResult& r) { r.freshRepeatDb = -50.0; r.freshNullDb = -38.0; }, 1, built, "" },
        { "lost controls", cleanEffect, [] (VhSoftwareResult& r) { r.freshLostNames.add ("Tone"); },
          3, "One weak spot: its settings come back wrong in a new session", "" },
        { "lost controls that land after prepare: a note", cleanEffect,
          [] (VhSoftwareResult& r) { r.freshLostNames.add ("Tone"); r.freshOnlyAfterPrepare = true; },
          1, built, "settings land only when loaded after it has started - check a host that loads them first" },

        { "closing one copy breaks the other", cleanEffect,
          [] (VhSoftwareResult& r) { r.instCloseBroken = true; r.instAudioDb = 0.0; },
          3, "One weak spot: closing one copy breaks the other", "" },
        { "two copies disturb each other", cleanEffect, [] (VhSoftwareResult& r) { r.instAudioDb = -20.0; },
          3, "One weak spot: two copies disturb each other's audio", "" },
        { "knob leak", cleanEffect, [] (VhSoftwareResult& r) { r.instKnobLeaks.add ("Gain"); },
          3, "One weak spot: moving one copy changes the other", "" },
        { "spectral compare: no sound difference counts, the new session follows its own flag", cleanInstrument,
          [] (VhSoftwareResult& r) { r.spectralCompare = true; r.instAudioDb = 0.0; r.saveNullDb = 0.0; r.freshNullDb = 0.0; },
          3, "One weak spot: sounds different when a session reopens", varies },

        { "autosave stalls: 12 ms over 3 x 3 ms and the budget", cleanEffect,
          [] (VhSoftwareResult& r) { r.saveBaselineWorstMs = 3.0; r.saveWorstMs = 12.0; },
          3, "One weak spot: autosaves stall the audio", "" },
        { "autosave at 3 x baseline passes", cleanEffect,
          [] (VhSoftwareResult& r) { r.saveBaselineWorstMs = 4.0; r.saveWorstMs = 12.0; }, 1, built, "" },
        { "autosave changes the audio", cleanEffect, [] (VhSoftwareResult& r) { r.saveNullDb = -20.0; },
          3, "One weak spot: autosaves change the audio", "" },

        { "transport NaN first", cleanEffect,
          [] (VhSoftwareResult& r) { r.tpNonFinite = true; r.tpSilentWithoutHead = true; },
          3, "One weak spot: the DAW's transport breaks its output", "" },
        { "silent without a head", cleanEffect, [] (VhSoftwareResult& r) { r.tpSilentWithoutHead = true; r.tpStaysBroken = true; },
          3, "One weak spot: silent without a DAW transport", "" },
        { "silent while stopped", cleanInstrument, [] (VhSoftwareResult& r) { r.tpSilentStopped = true; },
          3, "One weak spot: plays nothing while the DAW is stopped", "" },
        { "a sequencer may be silent while stopped", cleanInstrument,
          [] (VhSoftwareResult& r) { r.selfPlaying = true; r.tpSilentStopped = true; },
          1, built, "plays from the transport with no notes (a sequencer): its notes were tested with the transport stopped" },
        { "a sequencer that ignores the tempo", cleanInstrument,
          [] (VhSoftwareResult& r) { r.selfPlaying = true; r.tpSilentWithoutHead = true; r.tpDivisionsIgnoreTempo = true; },
          3, "One weak spot: its note values ignore the DAW's tempo",
          "plays from the transport with no notes (a sequencer): its notes were tested with the transport stopped" },

        { "big buffers: the case name before the colon", cleanEffect,
          [] (VhSoftwareResult& r) { r.bigFailures.add ("8192 samples: silence"); },
          3, "One weak spot: breaks at 8192 samples", "" },
        { "big buffers: an entry without a colon whole", cleanEffect,
          [] (VhSoftwareResult& r) { r.bigFailures.add ("192 kHz"); }, 3, "One weak spot: breaks at 192 kHz", "" },

        { "stuck notes", cleanInstrument, [] (VhSoftwareResult& r) { r.notesStuckAfter.addArray ({ "fast repeats", "a held note" }); },
          3, "One weak spot: notes get stuck after fast repeats", "" },
        { "peak above 30 dB", cleanInstrument, [] (VhSoftwareResult& r) { r.notePeakDb = 34.05; },
          3, "One weak spot: breaks under many notes", "" },
        { "late notes", cleanInstrument, [] (VhSoftwareResult& r) { r.noteTimingErrorSamples = 511.0; },
          3, "One weak spot: plays notes late inside the buffer", "" },
        { "late notes not judged", cleanInstrument,
          [] (VhSoftwareResult& r) { r.noteTimingErrorSamples = 511.0; r.notesTimingJudged = false; }, 1, built, "" },
        { "falls silent comes after every other problem", cleanInstrument,
          [] (VhSoftwareResult& r) { r.notesSilent = true; r.notePeakDb = -999.0; r.bigFailures.add ("8192 samples: silence"); },
          4, "2 problems: breaks at 8192 samples, falls silent once its settings are loaded back", "" },

        { "silent instrument without problems", cleanInstrument,
          [] (VhSoftwareResult& r) { r.silentOutput = true; r.freshSilent = true; },
          0, "No faults found, but it made no sound - load a patch and measure again", madeNoSound },
        { "silent effect without problems: nothing was compared", cleanEffect,
          [] (VhSoftwareResult& r) { r.silentOutput = true; r.instRepeatDb = -999.0; },
          0, "No faults found, but it made no sound - load a patch and measure again",
          "it made no sound from the test signal at these settings: sound comparisons did not run" },
        { "one test found it silent: said, and no clean claim", cleanEffect,
          [] (VhSoftwareResult& r) { r.instAudioDb = r.instKnobDb = r.instCloseDb = r.instRepeatDb = -999.0; },
          0, "No faults found, but it made no sound - load a patch and measure again",
          "in the two instances test it made no sound: sound comparisons did not run" },
        { "three problems, no more", cleanEffect,
          [] (VhSoftwareResult& r) { r.testFailure.set (1, "hung"); r.instKnobLeaks.add ("Gain"); r.saveNullDb = 0.0; },
          4, "3 problems: hung in the new session test, moving one copy changes the other, autosaves change the audio", "" },
        { "notes in their order, joined", cleanInstrument,
          [] (VhSoftwareResult& r)
          {
              // Adds neither a problem nor a note, so the expected detail below does not mention
              // the audio thread.
              r.rtTested = false;
              // The notes come out in the verdict's own order: sound without notes, then the
              // varying patch, then the test that did not run.
              r.soundsWithoutNotes = true;
              r.freshSpectral = true;
              // Worded as a test that could not start, so the grade stays 1 and the reason is
              // passed on in the note.
              r.testFailure.set (5, "could not open a second copy: x");
          },
          1, built,
          "it makes sound with no notes at all: stuck notes and timing could not be judged; " + juce::String (varies)
              + "; the big buffers test did not run: could not open a second copy: x" },
    };

    // The row label goes into each message, since a mismatch in a loop would not otherwise tell
    // which record caused it.
    for (const auto& c : cases)
    {
        // Calls the row's builder afresh, so changes do not carry over between rows that share a
        // base.
        auto record = c.base();
        c.change (record);
        const auto v = softwareVerdict (record);
        EXPECT_EQ (v.grade, c.grade) << c.what;
        EXPECT_EQ (v.headline, c.headline) << c.what;
        EXPECT_EQ (v.detail, c.detail) << c.what;
        // With an error the detail holds the error text instead, so it cannot be compared with the
        // notes.
        if (record.error.isEmpty())
        {
            EXPECT_EQ (v.notes.joinIntoString ("; "), c.detail) << c.what << ": the detail is the notes";
        }
    }
}

// The headline stops at three names and counts the rest, so a caller that needs them all has to
// read the problems list. Five problems from five different tests make the cut visible.
TEST (SoftwareVerdict, ProblemsListHoldsAllProblemsWhenTheHeadlineNamesThree)
{
    auto r = cleanEffect();
    r.testFailure.set (1, "crashed (abort)");
    // Crashes and hangs are listed before findings: the hang in test 4 comes ahead of the closing
    // fault found in test 2.
    r.testFailure.set (4, "hung at loops");
    r.instCloseBroken = true;
    r.saveNonFinite = true;
    // Only the part before the colon reaches the problem text. The word "crashed" after it does
    // not turn this into a crash of the whole test.
    r.bigFailures.add ("0-sample buffers: crashed");
    const auto v = softwareVerdict (r);
    EXPECT_EQ (v.grade, 4);
    EXPECT_EQ (v.headline, "5 problems: crashed in the new session test, hung in the transport test, "
                           "closing one copy breaks the other + 2 more");
    // Compares order as well as content, because the headline is expected to name the first three
    // of these entries.
    EXPECT_EQ (v.problems, juce::StringArray ({ "crashed in the new session test", "hung in the transport test",
                                                "closing one copy breaks the other", "autosaves break its output",
                                                "breaks at 0-sample buffers" }));
}

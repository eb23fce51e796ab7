/*
 * Checks the robustness verdict against a table. Each row starts from a passing stress result,
 * changes the few fields that matter to it, and states the grade, headline and detail that
 * robustnessVerdict must give back. The rows fix where the bounds lie, which finding hides or
 * outranks another, and what the headline may claim when a test did not run. In this table grade 0
 * means not judged in full, 1 no problem found, 3 one weak spot or a failed run, and 4 a bad fault
 * or several problems.
 */
#include <gtest/gtest.h>

#include "core/VhNotMeasured.h"
#include "verdicts/VhRobustnessVerdict.h"

#include <functional>

namespace
{
/** A clean run: every test ran and passed, five of five controls moved and changed the sound. */
VhStressResult cleanRun()
{
    // Fields not set here keep the struct's own defaults, so counters that rows raise, such as
    // clicks and controlsLost, have to start out as "no fault" for the "all pass" row to hold.
    VhStressResult r;
    r.buffersTested = true;
    // The difference is judged against the run's own repeat level: the bound is the repeat plus 12
    // dB, but not below -60 dB. A repeat of -60 dB gives -48 dB, so -48.0 passes and -47.9 fails.
    // A repeat of -90 dB would give -78 dB, the bound stays at -60 dB, and -59 dB fails.
    r.buffersRepeatDb = -300.0;
    r.buffersDiffDb = -300.0;
    r.ratesTested = true;
    // Drift counts only while the reference repeats closely: a ratio of 9.0 is ignored at a repeat
    // of 0.5 dB, while 1.5 is a weak spot at 0.4 dB.
    r.ratesRepeatDb = 0.1;
    r.ratesDriftRatio = 0.5;
    r.knobs = 5;
    r.knobsMoved = 5;
    r.recallTested = true;
    // These levels matter only while recallTested is true: the row that clears it also sets
    // savesNoState and still expects no problem.
    r.recallNullDb = -300.0;
    r.recallRepeatDb = -300.0;
    return r;
}
} // namespace

TEST (RobustnessVerdict, Cases)
{
    // Untested buffers, rates or reloads each call for another text, but a plugin without controls
    // still earns this one. With 10 controls moved, 5 without effect keep it; 6 leave only 4 of
    // 10, so the knob claim is withdrawn although the grade stays 1.
    constexpr const char* solid = "Solid: survives buffer sizes, sample rates, knob moves and reloads";
    struct Case
    {
        const char* what;
        std::function<void (VhStressResult&)> change;
        int grade;
        const char* headline;
        // For a failed run this is the error text, otherwise the notes joined by "; ".
        const char* detail;
    };
    // Some rows set several faults and expect one: a delay shift hides the sound difference, and a
    // missing state hides both the lost controls and the poor null. An extreme failure alone is
    // grade 4 when its text is NaN / inf, but grade 3 for "stays broken".
    const Case cases[] = {
        { "all pass", [] (VhStressResult&) {}, 1, solid, "" },
        { "failed run", [] (VhStressResult& r) { r.error = "no plugin loaded"; }, 3, "Measurement failed", "no plugin loaded" },
        { "delay moves and sound differs: the delay only",
          [] (VhStressResult& r) { r.buffersDelayShift = 3; r.buffersDiffDb = -10.0; },
          3, "One weak spot: its delay changes with the buffer size", "" },
        { "buffer difference at the bound -48 against -60", [] (VhStressResult& r) { r.buffersDiffDb = -48.0; r.buffersRepeatDb = -60.0; },
          1, solid, "" },
        { "buffer difference -47.9 against -60",
          [] (VhStressResult& r) { r.buffersDiffDb = -47.9; r.buffersRepeatDb = -60.0; },
          3, "One weak spot: sounds different at other buffer sizes", "" },
        { "repeat -90 floors the bound at -60",
          [] (VhStressResult& r) { r.buffersDiffDb = -59.0; r.buffersRepeatDb = -90.0; },
          3, "One weak spot: sounds different at other buffer sizes", "" },
        { "untested buffers never fail, and the headline does not speak for them",
          [] (VhStressResult& r) { r.buffersTested = false; r.buffersDelayShift = 5; },
          0, "No faults found, but not judged in full: buffer sizes not tested (silent output)", "" },
        { "a silent output leaves buffer sizes and sample rates untested",
          [] (VhStressResult& r) { r.buffersTested = false; r.ratesTested = false; },
          0, "No faults found, but not judged in full: buffer sizes and sample rates not tested (silent output)", "" },
        { "NaN / inf at the default settings is the problem, and no control is blamed",
          [] (VhStressResult& r) { r.defaultOutputNonFinite = true; r.buffersTested = false; r.ratesTested = false;
                                   // recallTested stays true from the clean run, so the unmeasured
                                   // levels must not be read as a changed sound after reopening.
                                   r.knobsMoved = 0; r.recallNullDb = vhNotMeasured; r.recallRepeatDb = vhNotMeasured; },
          4, "1 problem: puts out NaN / inf at its default settings", "no control moved: its output is NaN / inf before any moves" },
        { "rate drift with a repeat of 0.5 dB is not judged",
          [] (VhStressResult& r) { r.ratesRepeatDb = 0.5; r.ratesDriftRatio = 9.0; r.ratesDriftRate = 44100.0; }, 1, solid, "" },
        { "rate drift with a steady reference",
          [] (VhStressResult& r) { r.ratesRepeatDb = 0.4; r.ratesDriftRatio = 1.5; r.ratesDriftRate = 44100.0; },
          3, "One weak spot: its sound shifts at 44.1 kHz", "" },
        { "one click", [] (VhStressResult& r) { r.clicks = 1; r.clickKnobs.add ("Click Gain"); },
          3, "One weak spot: clicks when you move Click Gain", "" },
        { "NaN at an extreme alone is bad",
          [] (VhStressResult& r) { r.extremeFailures = 1; r.firstFailureKnob = "Blow Up"; r.firstFailureText = "NaN / inf"; },
          4, "1 problem: breaks at extreme settings (Blow Up: NaN / inf)", "" },
        { "another extreme failure alone is a weak spot",
          [] (VhStressResult& r) { r.extremeFailures = 1; r.firstFailureKnob = "Latch"; r.firstFailureText = "stays broken"; },
          3, "One weak spot: breaks at extreme settings (Latch: stays broken)", "" },
        { "two problems in their order",
          [] (VhStressResult& r) { r.clicks = 2; r.extremeFailures = 2; r.firstFailureKnob = "Drive"; r.firstFailureText = "+41 dBFS"; },
          4, "2 problems: breaks at extreme settings (Drive: +41 dBFS), 2 controls click when moved", "" },
        { "no state saved is the only recall problem",
          [] (VhStressResult& r) { r.savesNoState = true; r.controlsLost = 4; r.recallNullDb = -3.0; },
          3, "One weak spot: saves no settings at all - a reopened session starts blank", "" },
        { "the sound differs after reopening", [] (VhStressResult& r) { r.recallNullDb = -20.0; r.controlsLost = 1; },
          3, "One weak spot: sounds different when a session reopens", "" },
        { "one control lost", [] (VhStressResult& r) { r.controlsLost = 1; },
          3, "One weak spot: 1 control shows the wrong value after a reload", "" },
        { "two controls lost", [] (VhStressResult& r) { r.controlsLost = 2; },
          3, "One weak spot: 2 controls show the wrong value after a reload", "" },
        { "recall not tested, and the headline does not speak for reloads",
          [] (VhStressResult& r) { r.recallTested = false; r.savesNoState = true; },
          0, "No faults found, but not judged in full: reloads not tested", "" },
        { "no continuous controls", [] (VhStressResult& r) { r.knobs = 0; r.knobsMoved = 0; }, 1, solid,
          "no continuous controls to move" },
        { "6 of 10 changed nothing",
          [] (VhStressResult& r) { r.knobs = 10; r.knobsMoved = 10; r.changedNothing = 6; },
          1, "Solid on buffer sizes, sample rates and reloads - knob moves barely tested (4 of 10 moved controls changed the sound at these settings)",
          "6 controls changed nothing on any test signal - not judged" },
        { "5 of 10 changed nothing", [] (VhStressResult& r) { r.knobs = 10; r.knobsMoved = 10; r.changedNothing = 5; }, 1, solid,
          "5 controls changed nothing on any test signal - not judged" },
        { "notes in order",
          [] (VhStressResult& r) { r.knobs = 9; r.knobsMoved = 4; r.changedNothing = 1; r.unsure.add ("A"); r.unsure.add ("B"); },
          1, solid, "4 of 9 controls moved; 1 control changed nothing on any test signal - not judged; 2 unsure on a distorting signal" },
    };

    for (const auto& c : cases)
    {
        // A new clean result for each row keeps one row's change from reaching the next.
        auto r = cleanRun();
        c.change (r);
        const auto v = robustnessVerdict (r);
        EXPECT_EQ (v.grade, c.grade) << c.what;
        EXPECT_EQ (v.headline, c.headline) << c.what;
        EXPECT_EQ (v.detail, c.detail) << c.what;
        if (r.error.isEmpty())
        {
            EXPECT_EQ (v.notes.joinIntoString ("; "), c.detail) << c.what;
        }
        // Grade 1 may carry notes, as the rows on unmoved controls show, but no problems.
        if (c.grade == 1)
        {
            EXPECT_TRUE (v.problems.isEmpty()) << c.what;
        }
    }
}

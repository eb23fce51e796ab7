#include <gtest/gtest.h>

#include "bench/VhStressBenchReport.h"
#include "support/AppProcess.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <regex>

namespace
{
constexpr int stressRunLimitMs = 600000;

std::string stressPlugin()
{
    return testplugins::ours ("KeldaraTestStress").getFullPathName().toStdString();
}

} // namespace

TEST (StressBenchMode, UsageAndBadOptions)
{
    struct Case { std::vector<std::string> args; std::string output; };
    const Case cases[] = {
        { { "--bench-stress" }, "usage: KELDARA --bench-stress <path> [--sr 8000..768000 Hz] [--knobs 0..4096] [--param "
          "name=0..1]...\n" },
        { { "--bench-stress", "x.vst3", "--sr", "0" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got 0)\n" },
        { { "--bench-stress", "x.vst3", "--sr", "fast" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got fast)\n" },
    };
    for (const auto& c : cases)
    {
        const auto run = appprocess::run (c.args);
        EXPECT_TRUE (run.ending.exited);
        EXPECT_EQ (run.ending.exitCode, 1);
        EXPECT_EQ (run.output, c.output);
    }
}

TEST (StressBenchMode, ReportLines)
{
    VhStressResult r;
    r.pluginName = "Fx";
    r.buffersTested = true;
    r.buffersDiffDb = -55.0;
    r.buffersRepeatDb = -90.0;
    r.buffersWorstCase = "64";
    r.buffersDelayShift = 3;
    r.ratesTested = true;
    r.ratesDriftDb = 1.5;
    r.ratesDriftHz = 1234.4;
    r.ratesDriftRate = 44100.0;
    r.ratesRepeatDb = 0.4;
    r.ratesOtherNoiseDb = 0.25;
    r.ratesDriftRatio = 1.2;
    r.knobs = 3;
    r.knobsMoved = 3;
    r.knobsInternal = 1;
    r.knobsInternalMoved = 1;
    r.clicks = 1;
    r.clickKnobs.add ("Gain");
    r.clickDb = { -12.34 };
    r.clickKnobs.add ("Drive"); // no level at its position
    r.worstEdgeKnob = "Gain";
    r.worstEdgeDb = -12.34;
    r.judgedLater = 2;
    r.recallTested = true;
    r.savesNoState = true;
    r.controlsLost = 2;
    r.lost.add ("Gain");
    r.lost.add ("Drive");
    r.settleSeconds = 0.5;

    CaptureStdout out;
    printStressReport (r, "VST3", 12.34);
    const auto got = reportlines::split (out.text());
    ASSERT_EQ (got.size(), 13) << out.text();
    EXPECT_EQ (got[0], "plugin:      Fx (VST3)");
    EXPECT_EQ (got[1], "rate:        48000 Hz   (12.3 s)");
    EXPECT_EQ (got[2], "buffers:     diff -55.0 dB (64)  repeat -90.0 dB  delay moves by 3 smp  (!)");
    EXPECT_EQ (got[3], "rates:       drift 1.50 dB at 1234 Hz @ 44.1 kHz  repeat 0.40 dB  other noise 0.25 dB  (!)");
    EXPECT_EQ (got[4], "knobs:       3 of 3 moved (1 of 1 internal), 1 click, 0 changed nothing  worst Gain -12.3 dB");
    EXPECT_EQ (got[5], "             clicks: Gain -12.3 dB");
    EXPECT_EQ (got[6], "             clicks: Drive");
    EXPECT_EQ (got[7], "             2 judged on low + mid + high, normal or hot (the single tone missed them)");
    EXPECT_EQ (got[8], "extremes:    0 failures, loudest n/a");
    // No null was read: the sound before the reload was silent, so nothing was compared.
    EXPECT_EQ (got[9], "recall:      SAVES NO STATE, 2 controls lost, sound not compared (silent output)  settled after 0.50 s  (!)");
    EXPECT_EQ (got[10], "             lost: Gain");
    EXPECT_EQ (got[11], "             lost: Drive");
    EXPECT_TRUE (got[12].startsWith ("verdict:     ")) << got[12];

    // Untested steps, and flags that stay off: -70 against a repeat of -90 is below the -60 floor,
    // a drift past tolerance with a reference that does not repeat within 0.5 dB is not judged.
    r.buffersDelayShift = 0;
    r.buffersDiffDb = -70.0;
    r.ratesRepeatDb = 0.6;
    r.ratesDriftRate = 96000.0;
    r.recallTested = false;
    r.loudestDb = 0.44;
    CaptureStdout again;
    printStressReport (r, "VST3", 1.0);
    const auto lines = reportlines::split (again.text());
    EXPECT_EQ (reportlines::startingWith (lines, "buffers:"), "buffers:     diff -70.0 dB (64)  repeat -90.0 dB");
    EXPECT_EQ (reportlines::startingWith (lines, "rates:"), "rates:       drift 1.50 dB at 1234 Hz @ 96 kHz  repeat 0.60 dB  other noise 0.25 dB");
    EXPECT_EQ (reportlines::startingWith (lines, "extremes:"), "extremes:    0 failures, loudest 0.4 dBFS");
    EXPECT_EQ (reportlines::startingWith (lines, "recall:"), "recall:      not tested");

    r.buffersTested = false;
    r.ratesTested = false;
    CaptureStdout silent;
    printStressReport (r, "VST3", 1.0);
    const auto silentLines = reportlines::split (silent.text());
    EXPECT_EQ (reportlines::startingWith (silentLines, "buffers:"), "buffers:     not tested (silent output)");
    EXPECT_EQ (reportlines::startingWith (silentLines, "rates:"), "rates:       not tested (silent output)");
}

// One run at the defaults names each known fault of the stress plug-in on its own line.
TEST (StressBenchMode, NamesEachFaultOfTheStressPlugin)
{
    const auto run = appprocess::run ({ "--bench-stress", stressPlugin() }, stressRunLimitMs);
    ASSERT_TRUE (run.ending.exited);
    ASSERT_EQ (run.ending.exitCode, 0) << run.output;
    const auto lines = reportlines::split (run.output);
    for (const char* line : { "             moves the audio in time: Lookahead (0 -> 307 samples) (reported, not a click)",
                              "             no effect: Dummy",
                              "             judged: Gated Amount (with Enable Gated On)",
                              "             Blow Up at max: outputs NaN / inf",
                              "             Latch: stays broken after it comes back" })
        EXPECT_TRUE (lines.contains (line)) << line << "\n" << run.output;
    EXPECT_TRUE (reportlines::startingWith (lines, "             clicks: Click Gain ").isNotEmpty()) << run.output;
    EXPECT_TRUE (reportlines::startingWith (lines, "             clicks: Lookahead").isEmpty()) << run.output;
    EXPECT_TRUE (reportlines::startingWith (lines, "             loud, not broken: Loud Law at min: +45 dBFS").isNotEmpty()) << run.output;
}

// The bench mode calls the plug-in's state in place, so a slow save completes and the reload runs;
// "--knobs 0" moves no control.
TEST (StressBenchMode, ASlowSaveCompletesInPlaceAndNoKnobsMovesNothing)
{
    const auto run = appprocess::run ({ "--bench-stress", stressPlugin(), "--knobs", "0", "--param", "State=1" },
                                      stressRunLimitMs);
    ASSERT_TRUE (run.ending.exited);
    ASSERT_EQ (run.ending.exitCode, 0) << run.output;
    const auto lines = reportlines::split (run.output);
    EXPECT_TRUE (lines.contains ("set [13] State = Slow Save")) << run.output;
    EXPECT_TRUE (reportlines::startingWith (lines, "knobs:       0 of ").isNotEmpty()) << run.output;
    // The reloaded state plays sample for sample what the saved one played.
    EXPECT_EQ (reportlines::startingWith (lines, "recall:      0 controls lost, null bit-exact  repeat bit-exact  settled after "),
               reportlines::startingWith (lines, "recall:")) << run.output;
    EXPECT_TRUE (reportlines::startingWith (lines, "recall:").isNotEmpty()) << run.output;
}

TEST (StressBenchMode, ARealLimiterHoldsUp)
{
    const auto run = appprocess::run ({ "--bench-stress", testplugins::zam ("ZaMaximX2").getFullPathName().toStdString(),
                                        "--knobs", "8" }, stressRunLimitMs);
    ASSERT_TRUE (run.ending.exited);
    ASSERT_EQ (run.ending.exitCode, 0) << run.output;
    const auto lines = reportlines::split (run.output);

    // A limiter's output does not depend on how its input is cut into blocks: what differs is at
    // most float rounding, which is no number.
    const auto buffers = reportlines::startingWith (lines, "buffers:");
    EXPECT_TRUE (buffers.startsWith ("buffers:     diff bit-exact (")
                 || buffers.startsWith ("buffers:     diff below the measurement floor (< -140 dB) (")) << buffers;
    EXPECT_FALSE (buffers.contains ("delay moves") || buffers.contains ("(!)")) << buffers;

    // Its curve is the same at every rate: no drift, and no "0.00 dB at 0 Hz" standing for none.
    const auto rates = reportlines::startingWith (lines, "rates:");
    EXPECT_TRUE (rates.startsWith ("rates:       no drift across rates  repeat ")) << rates;
    EXPECT_FALSE (rates.contains ("(!)")) << rates;

    const auto extremes = reportlines::startingWith (lines, "extremes:");
    EXPECT_TRUE (extremes.startsWith ("extremes:    0 failures, loudest ")) << extremes;
    EXPECT_LE (reportlines::numberAfter (extremes, "loudest "), 1.0) << extremes;

    const auto recall = reportlines::startingWith (lines, "recall:");
    EXPECT_TRUE (recall.startsWith ("recall:      0 controls lost, null ")) << recall;
    EXPECT_TRUE (recall.startsWith ("recall:      0 controls lost, null bit-exact  repeat bit-exact  settled after ")) << recall;
    EXPECT_FALSE (recall.contains ("(!)")) << recall;
    EXPECT_TRUE (reportlines::startingWith (lines, "verdict:     ").isNotEmpty()) << run.output;
}

// Blow Up at 1.0 makes every output sample NaN before any control moves: the run says so once and
// blames no control for it, since none was moved.
TEST (StressBenchMode, NaNAtTheDefaultsBlamesNoControl)
{
    const auto run = appprocess::run ({ "--bench-stress", stressPlugin(), "--param", "Blow Up=1" }, stressRunLimitMs);
    ASSERT_TRUE (run.ending.exited);
    ASSERT_EQ (run.ending.exitCode, 0) << run.output;
    const auto lines = reportlines::split (run.output);
    EXPECT_EQ (reportlines::startingWith (lines, "buffers:"), "buffers:     not tested (NaN / inf output at default settings)");
    EXPECT_EQ (reportlines::startingWith (lines, "rates:"), "rates:       not tested (NaN / inf output at default settings)");
    EXPECT_EQ (reportlines::startingWith (lines, "knobs:"), "knobs:       not moved (NaN / inf output at default settings)");
    // Output that is NaN before and after the reload has no null: no number and no "silent".
    EXPECT_TRUE (reportlines::startingWith (lines, "recall:")
                     .startsWith ("recall:      0 controls lost, sound not compared (NaN / inf output at default settings)  settled after "))
        << run.output;
    EXPECT_EQ (reportlines::startingWith (lines, "verdict:"), "verdict:     1 problem: puts out NaN / inf at its default settings - "
                                                              "no control moved: its output is NaN / inf before any moves");
    for (const char* blame : { "at min", "at max", "stays broken", "no effect:", "unsure:", "clicks:", "silent output" })
        EXPECT_FALSE (run.output.find (blame) != std::string::npos) << blame << "\n" << run.output;
}

TEST (StressBenchMode, ASilentOutputLeavesTheControlsNotMeasured)
{
    // Our effect in Mode Silence (the 21st of 23) puts out zeros whatever its controls say: no
    // move can show what a control does to the sound.
    const auto silence = "Mode=" + std::to_string (20.0 / 22.0);
    const auto run = appprocess::run ({ "--bench-stress", testplugins::oursPath ("KeldaraTestEffect"), "--param", silence },
                                      stressRunLimitMs);
    ASSERT_TRUE (run.ending.exited);
    ASSERT_EQ (run.ending.exitCode, 0) << run.output;
    const auto lines = reportlines::split (run.output);
    const auto knobs = reportlines::startingWith (lines, "knobs:");
    EXPECT_TRUE (knobs.endsWith (" 0 clicks, 21 not measured (silent output)")) << run.output;
    EXPECT_EQ (reportlines::startingWith (lines, "             not measured (silent output): Gain"),
               "             not measured (silent output): Gain")
        << run.output;
    EXPECT_TRUE (reportlines::startingWith (lines, "verdict:").endsWith (" - 21 controls not measured (silent output)")) << run.output;
    // Silence before and after the reload compares nothing: the recall names no null for the sound.
    EXPECT_TRUE (reportlines::startingWith (lines, "recall:")
                     .startsWith ("recall:      0 controls lost, sound not compared (silent output)  settled after "))
        << run.output;
    for (const char* claim : { "no effect:", "changed nothing" })
        EXPECT_FALSE (run.output.find (claim) != std::string::npos) << claim << "\n" << run.output;
}

/*
 * Runs the application as a child process with --bench-dyn on real plug-in bundles and judges it
 * only by its exit code and printed report. Each test builds an argument list, lets
 * appprocess::run collect the output, and then either searches the split lines by their opening
 * words or compares the text whole. The compressor path is the only state the tests share, so they
 * can run in any order. Exit code 0 goes with a finished report, 1 with an error line, and 2 with
 * runs that disagree.
 */
#include "support/AppProcess.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
std::string path (const juce::File& bundle) { return bundle.getFullPathName().toStdString(); }

// Set up with the globals, ahead of the tests, so testplugins::ours must not rely on a global of
// another source file: the order between the two is not fixed.
const auto comp = path (testplugins::ours ("KeldaraTestComp"));

} // namespace

// The parameters are normalised to 0..1. Threshold 0.75 of -80..0 gives -20 dB, and ratio
// 0.1578947 is 3/19, so 1 + 19 x 3/19 = 4. Those are the values the fit has to find again.
TEST (DynBench, RealCompressorRepeatsItsCurve)
{
    // ZamCompX2: threshold -80..0 dB, ratio 1..20, attack 0.1..100 ms, release 1..500 ms, linear.
    const auto r = appprocess::run ({ "--bench-dyn", path (testplugins::zam ("ZamCompX2")), "--param", "Threshold=0.75",
                                      "--param", "Ratio=0.1578947", "--param", "Knee=0", "--param", "Makeup=0",
                                      "--param", "Attack=0", "--param", "Release=1" },
                                    60000);
    ASSERT_TRUE (r.ending.exited);
    EXPECT_EQ (r.ending.exitCode, 0) << r.output;

    const auto lines = reportlines::split (r.output);
    // No --runs is given, so this also holds the default to at least two runs, each fitted on its
    // own.
    for (const char* label : { "run 1:", "run 2:" })
    {
        const auto run = reportlines::startingWith (lines, label);
        EXPECT_NEAR (reportlines::valueAfter (run, "ratio "), 4.0, 0.2) << run;
        EXPECT_NEAR (reportlines::valueAfter (run, "thresh "), -20.0, 0.5) << run;
        EXPECT_NEAR (reportlines::valueAfter (run, "fit residual "), 0.0, 0.1) << run;
    }
    // The text stops after the decimal point, so -20.0 to -20.9 all pass. A printed -19.9 fails
    // here, although the 0.5 dB tolerance on the fitted threshold would allow it.
    EXPECT_TRUE (reportlines::startingWith (lines, "verdict 1: ").startsWith ("verdict 1: Compresses above -20."))
        << r.output;
    // The automatic burst lies 12 dB either side of the -20 dB threshold: -32 and -8.
    EXPECT_EQ (reportlines::startingWith (lines, "burst:"), "burst:  -32.0 -> -8.0 dBFS (auto)");
    // With no output at all the index is -1, for which juce::StringArray returns an empty string,
    // so the check fails without a crash.
    EXPECT_EQ (lines[lines.size() - 1], "CONSISTENT across runs");
}

TEST (DynBench, ALimitersRatioIsSteeperThanTheFitResolves)
{
    // Our test limiter holds every sample at its -0.3 dB ceiling: above it the output does not rise
    // at all, a ratio no staircase fit resolves, so no number of it is printed.
    const auto r = appprocess::run ({ "--bench-dyn", path (testplugins::ours ("KeldaraTestLimiter")) }, 60000);
    ASSERT_TRUE (r.ending.exited);
    EXPECT_EQ (r.ending.exitCode, 0) << r.output;
    const auto run = reportlines::startingWith (reportlines::split (r.output), "run 1:");
    // Matched as text because the line holds a bound here and not a measured ratio.
    EXPECT_TRUE (run.contains (" ratio > 100:1 ")) << run;
    EXPECT_NEAR (reportlines::valueAfter (run, "thresh "), -0.3, 0.1) << run;
}

TEST (DynBench, DriftingThresholdEndsWithExitCodeTwo)
{
    // Drift 1 dB: the threshold rises by 1 dB at every preparation, several per run.
    const auto r = appprocess::run ({ "--bench-dyn", comp, "--runs", "3", "--param", "Drift=0.1" }, 60000);
    ASSERT_TRUE (r.ending.exited);
    // Code 2 keeps a completed measurement that does not repeat apart from code 1, which the
    // refusals return.
    EXPECT_EQ (r.ending.exitCode, 2) << r.output;
    const auto lines = reportlines::split (r.output);
    // The third run must be reported too: a difference between earlier runs does not cut the
    // measurement short.
    EXPECT_TRUE (reportlines::startingWith (lines, "run 3:").isNotEmpty()) << r.output;
    EXPECT_EQ (lines[lines.size() - 1], "DIFFERENT across runs - the curve does not repeat (the plugin moves by itself, "
                                        "or keeps something from the run before)");
}

TEST (DynBench, OptionsAndTheirLines)
{
    // An expected text must hold at least one character, since the loop calls back() on it, which
    // is undefined for an empty std::string.
    struct Case { std::vector<std::string> options; int exitCode; std::vector<std::string> expected; };
    // A given burst level moves only the upper end: -6 and 0 both start from -30. The sidechain
    // case needs Detector=1, without which the compressor listens to its main input and the run
    // ends in an error.
    const Case cases[] = {
        { { "--runs", "1" }, 0, { "burst:  -32.0 -> -8.0 dBFS (auto)", "CONSISTENT across runs" } },
        { { "--runs", "1", "--burst", "-6" }, 0, { "burst:  -30.0 -> -6.0 dBFS", "CONSISTENT across runs" } },
        { { "--runs", "1", "--burst", "0" }, 0, { "burst:  -30.0 -> 0.0 dBFS" } },
        { { "--runs", "1", "--burst", "auto", "--sc", "--param", "Detector=1" }, 0,
          { "burst:  -32.0 -> -8.0 dBFS (auto)  via ext sidechain",
            "verdict 1: Compresses above -20.0 dB at 4.0:1 - attack " } },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args { "--bench-dyn", comp };
        args.insert (args.end(), c.options.begin(), c.options.end());
        const auto r = appprocess::run (args, 60000);
        ASSERT_TRUE (r.ending.exited);
        EXPECT_EQ (r.ending.exitCode, c.exitCode) << r.output;
        const auto lines = reportlines::split (r.output);
        // The other checks would also pass with more runs, so this is what shows that --runs 1
        // took effect.
        EXPECT_TRUE (reportlines::startingWith (lines, "run 2:").isEmpty()) << "one run only: " << r.output;
        // An expected text that ends in a blank is the start of its line, any other the whole line.
        for (const auto& line : c.expected)
            EXPECT_TRUE (line.back() == ' ' ? reportlines::startingWith (lines, line).isNotEmpty()
                                            : lines.contains (juce::String (line)))
                << line << " in\n" << r.output;
    }
}

TEST (DynBench, FailuresAndTheInstrumentGate)
{
    const auto effect = path (testplugins::ours ("KeldaraTestEffect"));
    const auto instrument = path (testplugins::ours ("KeldaraTestInstrument"));
    struct Case { std::vector<std::string> args; int exitCode; std::string output; };
    // An instrument is a case that cannot be measured, not an error, so it ends with code 0. A
    // missing path is reported as a file with an empty name.
    const Case cases[] = {
        { { "--bench-dyn" }, 1, "error: File not found: \n" },
        { { "--bench-dyn", "native:x" }, 1, "error: native: sources are not available in this build\n" },
        { { "--bench-dyn", effect, "--sc" }, 1, "error (run 1): plugin has no sidechain input bus\n" },
        // Our compressor left listening to its main input never hears the sidechain's staircase.
        { { "--bench-dyn", comp, "--sc" }, 1,
          "error (run 1): plugin did not react to its sidechain input (it may not be connected in this host)\n" },
        { { "--bench-dyn", instrument }, 0,
          "plugin:   KeldaraTestInstrument (VST3)\n"
          "verdict:  not measured - an instrument has no audio input; --bench-software and --bench-checkup cover it\n" },
    };
    for (const auto& c : cases)
    {
        const auto r = appprocess::run (c.args, 60000);
        ASSERT_TRUE (r.ending.exited);
        EXPECT_EQ (r.ending.exitCode, c.exitCode) << r.output;
        // Compared whole, line ends included, so one extra line of output fails the case.
        EXPECT_EQ (r.output, c.output);
    }
}

TEST (DynBench, SaysWhatTheCurveAndTheBurstCouldNotGive)
{
    // A wire has no compression anywhere from -60 to +6 dBFS and its gain is 0 dB; the effect's
    // fixed -6 dB gain (x 0.501) has none either, but the level out is 6 dB under the level in;
    // ZaMaximX2 looks ahead, so its gain falls before the burst reaches the output and the attack
    // has no time.
    struct Case { std::string bundle; std::vector<std::string> expected; std::vector<std::string> params = {}; };
    // Mode has 23 choices, 1/22 apart when normalised, so 1/22 selects the second. The case
    // without params leaves the effect at its defaults, where it acts as a wire.
    const Case cases[] = {
        { path (testplugins::ours ("KeldaraTestEffect")),
          { "run 1:  no compression found from -60.0 to 6.0 dBFS  gain -6.000 dB",
            "verdict 1: No compression at these levels - a fixed gain of -6.0 dB" },
          { "--param", "Mode=" + std::to_string (1.0 / 22.0), "--param", "Gain=" + std::to_string (114.0 / 144.0) } },
        { path (testplugins::ours ("KeldaraTestEffect")),
          { "run 1:  no compression found from -60.0 to 6.0 dBFS  gain 0.000 dB  attack not measured (less than 1 dB of "
            "gain reduction in the burst)  release not measured (less than 1 dB of gain reduction in the burst)  fit "
            "residual 0.00 dB",
            "verdict 1: No compression at these levels - level in equals level out" } },
        { path (testplugins::zam ("ZaMaximX2")),
          { "run 1:  thresh ", " attack not measured (the gain fell before the burst reached the output: a look-ahead)  release " } },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> args { "--bench-dyn", c.bundle, "--runs", "1" };
        args.insert (args.end(), c.params.begin(), c.params.end());
        const auto r = appprocess::run (args, 60000);
        ASSERT_TRUE (r.ending.exited);
        EXPECT_EQ (r.ending.exitCode, 0) << r.output;
        const auto lines = reportlines::split (r.output);
        const auto run = reportlines::startingWith (lines, "run 1:");
        // A text may be a fragment of the run line, which leaves measured numbers such as
        // ZaMaximX2's threshold open. Anywhere else, as for the verdicts, it must be a whole line.
        for (const auto& text : c.expected)
            EXPECT_TRUE (run.contains (text) || lines.contains (juce::String (text)))
                << text << " in\n" << r.output;
    }
}

/*
 * Runs the application as a process that compares the plugins in slots A and B, filled in the
 * order of the paths, and checks its exit code and printed text. The normal report is checked line
 * by line because some of its figures are free to vary, while load errors and the refusal of an
 * instrument are compared whole. The tests keep no files and share no state.
 */
#include "support/AppProcess.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
std::string zam (const char* name)
{
    return testplugins::zam (name).getFullPathName().toStdString();
}
} // namespace

TEST (NullBench, ReportsTheComparisonLineByLine)
{
    const auto maxim = zam ("ZaMaximX2");
    // The same plugin in both slots gives the difference figures a known answer: a match of 0 dB,
    // no delay between the two and nothing left after subtraction.
    const auto r = appprocess::run ({ "--bench-null", maxim, maxim }, 60000);
    ASSERT_TRUE (r.ending.exited);
    EXPECT_EQ (r.ending.exitCode, 0);

    juce::StringArray lines;
    // Without trimEnd the final line break would add a ninth, empty line.
    lines.addLines (juce::String (r.output).trimEnd());
    ASSERT_EQ (lines.size(), 8) << r.output;
    EXPECT_EQ (lines[0], "A:          ZaMaximX2");
    EXPECT_EQ (lines[1], "B:          ZaMaximX2");
    EXPECT_EQ (lines[2], "signal:     pink noise @ 48000 Hz") << "without --file the test plays pink noise";
    EXPECT_TRUE (lines[3].startsWith ("LUFS:       A -")) << lines[3];
    EXPECT_TRUE (lines[3].endsWith ("  (match 0.00 dB)")) << lines[3];
    EXPECT_TRUE (lines[4].startsWith ("lat delta:  ") && lines[4].endsWith (" smp")) << lines[4];
    // The label "lat delta:  " is 12 characters long, so the number starts at index 12, and
    // reading stops before " smp". Comparing it as a number lets "-0.000" pass as well.
    EXPECT_NEAR (lines[4].substring (12).getDoubleValue(), 0.0, 1e-3);
    // A limiter below its threshold passes the noise unchanged in both slots: the outputs are equal
    // sample for sample, which says nothing about the limiter.
    EXPECT_EQ (lines[5], "null depth: bit-exact");
    EXPECT_EQ (lines[6], "diff peak:  none (bit-exact)") << "an all-zero residual has no peak to read";
    EXPECT_EQ (lines[7], "verdict:    Neither plugin acted at this level: both passed the signal unchanged");
}

TEST (NullBench, LoadFailuresNameTheirSlot)
{
    const auto maxim = zam ("ZaMaximX2");
    struct Case { std::vector<std::string> args; std::string output; };
    // A single path fills slot A and leaves B with an empty name. With no path at all only A is
    // reported, so loading stops at the first failure. A bad option belongs to no slot, and its
    // message names none.
    const Case cases[] = {
        { { "--bench-null", maxim }, "error B: File not found: \n" },
        { { "--bench-null" }, "error A: File not found: \n" },
        { { "--bench-null", "NATIVE:thing", maxim }, "error A: native: sources are not available in this build\n" },
        { { "--bench-null", maxim, "/no/such.vst3" }, "error B: File not found: /no/such.vst3\n" },
        { { "--bench-null", maxim, maxim, "--sr", "1000" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got 1000)\n" },
    };
    for (const auto& c : cases)
    {
        const auto r = appprocess::run (c.args, 60000);
        EXPECT_TRUE (r.ending.exited);
        EXPECT_EQ (r.ending.exitCode, 1);
        EXPECT_EQ (r.output, c.output);
    }
}

TEST (NullBench, AnInstrumentIsNotMeasured)
{
    const auto effect = testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString();
    const auto instrument = testplugins::ours ("KeldaraTestInstrument").getFullPathName().toStdString();
    const auto r = appprocess::run ({ "--bench-null", effect, instrument }, 60000);
    // Declining to measure is a result and not a failure, hence exit code 0. The report names just
    // the instrument, although it sits in slot B behind an effect that could be loaded.
    EXPECT_EQ (r.ending.exitCode, 0);
    EXPECT_EQ (r.output, "plugin:   KeldaraTestInstrument (VST3)\n"
                         "verdict:  not measured - an instrument has no audio input; --bench-software and --bench-checkup cover it\n");
}

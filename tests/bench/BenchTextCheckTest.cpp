#include "support/AppProcess.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

// scripts/check-bench-texts runs bench modes on a plug-in and fails on any text no reading may
// print (a negative zero, nan, inf, the not-measured marker). These tests keep it in the suite, on
// a wire and on a plug-in whose output is silence, and then read what the reports claim.
//
// The modes are the ones whose reports are built by separate code, so that each path is read
// once and the run stays short: --bench (the one-tone report with its floors), --bench-thd (the
// sweep table), --bench-checks (latency, bypass, stereo and loudness against the honesty verdict),
// --bench-stress (buffer sizes, rates, controls, recall), --bench-audio on pink noise (the render
// report) and --bench-null (two renders compared). The modes left out print through the same
// number texts as these, or take minutes (the checkup, the markdown report).
namespace
{
const char* const textCheckModes = "bench,bench-thd,bench-checks,bench-stress,bench-audio-pink,bench-null";

struct TextCheck
{
    appprocess::Result run;
    juce::File reports;

    /** One mode's report as the script kept it. */
    juce::String report (const juce::String& plugin, const juce::String& mode) const
    {
        return reports.getChildFile (plugin + "." + mode + ".txt").loadFileAsString();
    }
};

TextCheck runTextCheck (const juce::File& folder, const juce::String& plugin, const appprocess::Environment& environment)
{
    auto changes = environment;
    changes.push_back (std::string ("KELDARA_CHECK_MODES=") + textCheckModes);
    // One mode at a time: the suite runs other tests beside this one.
    changes.push_back ("KELDARA_CHECK_JOBS=1");
    const auto script = juce::File (KELDARA_SOURCE_DIR).getChildFile ("scripts/check-bench-texts");
    const auto reports = folder.getChildFile ("reports");
    auto run = appprocess::runProgram ("/bin/bash",
                                       { script.getFullPathName().toStdString(), appprocess::appPath(),
                                         reports.getFullPathName().toStdString(),
                                         testplugins::ours (plugin).getFullPathName().toStdString() },
                                       600000, changes);
    return { std::move (run), reports };
}

/** The report's line that starts with label, or empty text. */
juce::String lineOf (const juce::String& report, const juce::String& label)
{
    for (const auto& line : juce::StringArray::fromLines (report))
        if (line.startsWith (label))
            return line;
    return {};
}
} // namespace

TEST (BenchTextCheck, AWireSaysOnlyWhatWasMeasured)
{
    const testsupport::TemporaryHome home;
    const auto check = runTextCheck (home.home(), "KeldaraTestEffect", {});
    ASSERT_TRUE (check.run.ending.exited);
    EXPECT_EQ (check.run.ending.exitCode, 0) << check.run.output;

    // A wire gives the float tone back exactly: the spectrum between its harmonics and at DC holds
    // only the analysis's own arithmetic, under the floor of a float tone. The noise floor is one
    // bin's level: a rounding of -140 dB in total over the some 31000 bins between the harmonics
    // of N = 65536 holds their median under -140 + 10 log10 (2 / 31000) = -182 dB.
    const auto tone = check.report ("KeldaraTestEffect", "bench");
    EXPECT_EQ (lineOf (tone, "noise floor: "), "noise floor: below the measurement floor (< -182 dB) per bin") << tone;
    EXPECT_EQ (lineOf (tone, "DC:          "), "DC:          below the measurement floor (< -140 dB)") << tone;

    // Every check ran on a signal that came back: nothing is reported as not measured.
    const auto checks = check.report ("KeldaraTestEffect", "bench-checks");
    EXPECT_TRUE (lineOf (checks, "verdict:").isNotEmpty()) << checks;
    EXPECT_FALSE (checks.contains ("not measured")) << checks;
}

TEST (BenchTextCheck, ASilentPluginIsNotJudgedOnWhatNeedsItsSignal)
{
    const testsupport::TemporaryHome home;
    const auto check = runTextCheck (home.home(), "KeldaraTestSoftware", { "KELDARA_TEST_SOFTWARE=silence" });
    ASSERT_TRUE (check.run.ending.exited);
    EXPECT_EQ (check.run.ending.exitCode, 0) << check.run.output;

    // Silence has no delay, polarity or stereo paths to read, and the verdict cannot speak for them.
    const auto checks = check.report ("KeldaraTestSoftware", "bench-checks");
    for (const char* label : { "latency:", "polarity:", "stereo:", "program:" })
        EXPECT_TRUE (lineOf (checks, label).endsWith ("not measured (silent output)")) << label << "\n" << checks;
    const auto verdict = lineOf (checks, "verdict:");
    EXPECT_TRUE (verdict.contains ("its output is silent")) << checks;
    for (const char* claim : { "Honest plugin", "all check out", "measured 0.0", "coherence", "polarity:    normal" })
        EXPECT_FALSE (checks.contains (claim)) << claim << "\n" << checks;

    // Buffer sizes and sample rates were not tested: the verdict does not call it solid on them.
    const auto stress = check.report ("KeldaraTestSoftware", "bench-stress");
    EXPECT_EQ (lineOf (stress, "buffers:"), "buffers:     not tested (silent output)") << stress;
    EXPECT_EQ (lineOf (stress, "rates:"), "rates:       not tested (silent output)") << stress;
    for (const char* claim : { "Solid", "survives" })
        EXPECT_FALSE (stress.contains (claim)) << claim << "\n" << stress;

    // A render of silence has no loudness, peaks or tone on its output side, and two silences
    // are no comparison: no gate value (-100 LUFS) or peak floor (-200 dBTP) stands in for one.
    const auto render = check.report ("KeldaraTestSoftware", "bench-audio-pink");
    for (const char* label : { "LUFS:", "true peak:", "PLR:", "change:", "tone:", "latency:" })
        EXPECT_TRUE (lineOf (render, label).endsWith ("not measured (silent output)")) << label << "\n" << render;
    const auto null = check.report ("KeldaraTestSoftware", "bench-null");
    EXPECT_EQ (lineOf (null, "verdict:"), "verdict:    Not compared: both outputs are silent") << null;
    for (const auto& text : { render, null })
        for (const char* gate : { "-100.00", "-200.00" })
            EXPECT_FALSE (text.contains (gate)) << gate << "\n" << text;

    // The one-tone and sweep modes refuse a silent output rather than print its numbers.
    for (const char* mode : { "bench", "bench-thd" })
        EXPECT_TRUE (check.report ("KeldaraTestSoftware", mode).startsWith ("error: output fundamental below -100 dB"))
            << mode << "\n" << check.report ("KeldaraTestSoftware", mode);
}

// How a bench run ends when the plug-in gives nothing back or the report and its files cannot be
// written: with an error line and exit code 1, never with a report that looks fine.
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchModeRunner.h"
#include "support/AppProcess.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <streambuf>
#include <utility>

namespace
{
// Two tests start the app as a child process and read its exit code and printed lines; the third
// calls the mode runner in this process, with the standard streams pointed at buffers of its own.
// All three use the same test effect, so an ending differs only through the parameter, the CSV
// target or the output stream given to it.
const std::string endingsEffect = testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString();

// The effect's Mode list has 23 entries; Silence is the 21st (index 20).
const std::string silenceMode = "Mode=" + std::to_string (20.0 / 22.0);

/** Refuses every character, as a full disk does. */
struct FullStream : std::streambuf
{
    // No put area is set, so every character written comes here, and the end-of-file answer makes
    // the owning stream record a failed write.
    int overflow (int) override { return traits_type::eof(); }
};
} // namespace

TEST (BenchRunEndings, EveryMeasuringModeRefusesASilentPlugin)
{
    // Index 20 of 23 entries is 20 / 22 = 0.909091 as a normalised value, which has to land on
    // Silence.
    const juce::String setLine = "set [1] Mode = Silence";
    const juce::String expected = "error: output fundamental below -100 dB re stimulus (silent or gated output?)";
    for (const char* mode : { "--bench", "--bench-curve", "--bench-dyn", "--bench-thd", "--bench-live" })
    {
        SCOPED_TRACE (mode);
        const auto r = appprocess::run ({ mode, endingsEffect, "--param", silenceMode }, 120000);
        ASSERT_TRUE (r.ending.exited) << r.output;
        EXPECT_EQ (r.ending.exitCode, 1) << r.output;
        const auto lines = reportlines::split (r.output);
        // The whole output is compared, so a single report line printed beside the error fails the
        // test.
        EXPECT_EQ (lines, juce::StringArray (setLine, expected));
    }
}

TEST (BenchRunEndings, ACsvThatCannotBeWrittenEndsTheRunInAnError)
{
    const juce::TemporaryFile temporary;
    const auto folder = temporary.getFile();
    ASSERT_TRUE (folder.createDirectory());
    // With a file inside, the folder would show any attempt to replace or empty it.
    ASSERT_TRUE (folder.getChildFile ("kept.txt").replaceWithText ("still here"));

    // Each target, and the cause the failure names.
    const std::pair<juce::File, const char*> targets[] = { { folder, "it is a folder" },
                                                           { juce::File ("/proc/curve.csv"), "no such file or directory" } };
    // Nobody can create a file in /proc, not even root, so this target fails whichever user runs
    // the suite.
    for (const auto& [target, cause] : targets)
    {
        SCOPED_TRACE (target.getFullPathName());
        const auto r = appprocess::run ({ "--bench-curve", endingsEffect, "--csv", target.getFullPathName().toStdString() },
                                        120000);
        ASSERT_TRUE (r.ending.exited) << r.output;
        EXPECT_EQ (r.ending.exitCode, 1) << r.output;
        const auto lines = reportlines::split (r.output);
        EXPECT_EQ (reportlines::startingWith (lines, "csv:"), "csv:           FAILED to write " + target.getFullPathName());
        EXPECT_TRUE (reportlines::startingWith (lines, "verdict:").isNotEmpty()) << "the report is kept";
        // The error has to come last, after the report that was kept.
        EXPECT_EQ (lines[lines.size() - 1], "error: could not write " + target.getFullPathName() + " (" + cause + ")");
    }
    EXPECT_TRUE (folder.isDirectory()) << "a folder is never replaced by the CSV";
    EXPECT_EQ (folder.getChildFile ("kept.txt").loadFileAsString(), "still here");
    folder.deleteRecursively();
}

TEST (BenchRunEndings, AReportThatCannotBeWrittenEndsWithExitCodeOne)
{
    FullStream full;
    std::ostringstream errors;
    auto* previous = std::cout.rdbuf (&full);
    auto* previousErrors = std::cerr.rdbuf (errors.rdbuf());
    // The step itself returns 0, so an exit code of 1 can only come from the runner noticing the
    // failed output.
    const int exitCode = runBenchModeSteps ({}, { .pluginPaths = { juce::String (endingsEffect) } }, {},
                                           [] (const VhBenchSlots&) {
                                               benchPrint ("a report line\n");
                                               return 0;
                                           });
    // Both replacement buffers are locals: the streams must get their own back before the test
    // returns, or they would keep dangling pointers.
    std::cout.rdbuf (previous);
    std::cerr.rdbuf (previousErrors);
    std::cout.clear();
    EXPECT_EQ (exitCode, 1);
    EXPECT_EQ (errors.str(), "error: the report could not all be written to standard output\n") << "said where it can be read";
}

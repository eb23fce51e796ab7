/*
 * Runs "--bench-curve" as a child process and judges it by what a user gets: the exit code, the
 * printed report and the CSV file. The good run measures an installed limiter, checks report lines
 * found by their labels or their place from the end, then reads the CSV back row by row. The
 * refusals compare the whole output, so an extra or missing line fails as well.
 */
#include "bench/VhBenchArgs.h"
#include "support/AppProcess.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

TEST (CurveBenchMode, LimiterEndToEndWithCsv)
{
    const juce::TemporaryFile folder;
    const auto csv = folder.getFile().getChildFile ("curve.csv");
    const auto r = appprocess::run ({ "--bench-curve", testplugins::zam ("ZaMaximX2").getFullPathName().toStdString(),
                                      "--csv", csv.getFullPathName().toStdString() },
                                    180000);
    // Fatal, as everything below reads the output or the file of a finished run.
    ASSERT_TRUE (r.ending.exited) << r.output;
    ASSERT_EQ (r.ending.exitCode, 0) << r.output;

    const auto lines = reportlines::split (r.output);
    EXPECT_EQ (lines[0], "plugin:        ZaMaximX2 (VST3)");
    EXPECT_EQ (reportlines::startingWith (lines, "latency:"), "latency:       reported 480 smp, measured 480.0 smp");
    // getDoubleValue reads the number at the start and ignores the unit after it.
    EXPECT_NEAR (reportlines::startingWith (lines, "gain @ 1 kHz:").fromFirstOccurrenceOf (":", false, false).getDoubleValue(), 0.0, 0.02);
    EXPECT_EQ (reportlines::startingWith (lines, "polarity:"), "polarity:      normal");
    EXPECT_EQ (reportlines::startingWith (lines, "csv:"), "csv:           " + csv.getFullPathName() + "  (2048 points)");
    // Header, seven rows and verdict make nine lines: in a report of 30 the header is at index 21
    // and the verdict at 29.
    EXPECT_EQ (lines.indexOf ("curve (Hz, dB, deg):"), lines.size() - 9) << "seven listing rows and the verdict follow";
    EXPECT_TRUE (lines[lines.size() - 1].startsWith ("verdict:       Does not change the tone - flat response"));

    // The CSV reads back with eight fields on every row and CRLF line ends.
    const auto text = csv.loadFileAsString();
    EXPECT_TRUE (text.endsWith ("\r\n"));
    // Trimming the end first keeps the last line break from adding an empty row. The other rows
    // keep their CR, which is why the header is compared with one. 2048 points and the header give
    // 2049 rows.
    const auto rows = juce::StringArray::fromTokens (text.trimEnd(), "\n", "");
    ASSERT_EQ (rows.size(), 2049);
    EXPECT_EQ (rows[0], "hz,db,deg,shown,cellmin,cellminhz,cellmax,cellmaxhz\r");
    for (const auto& row : rows)
    {
        const auto fields = juce::StringArray::fromTokens (row.trimCharactersAtEnd ("\r"), ",", "");
        ASSERT_EQ (fields.size(), 8) << row;
    }
    folder.getFile().deleteRecursively();
}

TEST (CurveBenchMode, RefusesWhatItCannotLoad)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string output;
    };
    // The first case gives no path, so the message ends after its colon and blank. In the last,
    // --sr has no value after it, which is reported as "nothing".
    const Case cases[] = {
        { { "--bench-curve" }, "error: File not found: \n" },
        { { "--bench-curve", "NATIVE:eq" }, "error: native: sources are not available in this build\n" },
        { { "--bench-curve", testplugins::zam ("ZaMaximX2").getFullPathName().toStdString(), "--sr" },
          "error: --sr needs a sample rate between 8000 and 768000 Hz (got nothing)\n" },
    };
    for (const auto& c : cases)
    {
        const auto r = appprocess::run (c.args);
        // Not fatal, so one failing case does not hide the others.
        EXPECT_TRUE (r.ending.exited);
        EXPECT_EQ (r.ending.exitCode, 1);
        EXPECT_EQ (r.output, c.output);
    }
}

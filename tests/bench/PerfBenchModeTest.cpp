/*
 * Checks the performance report from two sides. A result filled in by hand is printed inside the
 * test process, which pins the layout and the rounding to exact text. The application is then
 * started as a process, first with bad arguments, where the whole output is known, and then with a
 * real plugin, where the timings vary and mainly the form of the lines can be checked.
 */
#include <gtest/gtest.h>

#include "bench/VhPerfBenchReport.h"
#include "support/AppProcess.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <regex>

TEST (PerfBenchMode, ReportLines)
{
    // The values are chosen to show the rounding: 12.26 prints as 12.3, 0.0588 as 0.06 and 0.0125
    // ms as 0.013. The second block size has no 95th percentile, so its column shows "-".
    VhPerfResult r;
    r.pluginName = "Fx";
    r.blockSizes = { 64.0f, 512.0f };
    r.nsPerSample = { 12.26f, 3.5f };
    r.p95NsPerSample = { 14.0f };        // shorter than the rows
    r.percentOfRealtime = { 0.0588f, 0.0168f };
    r.perSampleNs = 2.04;
    r.perBlockUs = 0.5;
    r.slowestBlockMsAt512 = 0.0125;
    r.percentOfRealtimeAt512 = 0.0168;
    r.latencySamples = 64;

    // The warning starts strictly above 4: a ratio of 4.0 prints plain and 4.01 brings the remark.
    // A negative ratio stands for no measurement and prints as n/a.
    struct Case { double ratio; const char* line; };
    for (const auto& c : { Case { 4.0, "denormal ratio:  4.00 x" },
                           Case { 4.01, "denormal ratio:  4.01 x  (!) CPU rises on silence - denormal trouble" },
                           Case { -1.0, "denormal ratio:  n/a (ARM runs subnormals at full speed)" } })
    {
        r.silenceRatio = c.ratio;
        // A new capture in each round, so the text holds one report only and the count of 11 lines
        // is right.
        CaptureStdout out;
        printPerfReport (r, "VST3");
        const auto got = reportlines::split (out.text());
        ASSERT_EQ (got.size(), 11) << out.text();
        EXPECT_EQ (got[0], "plugin:   Fx (VST3)");
        EXPECT_EQ (got[1], "rate:     48000 Hz - 5%-trimmed mean block wall time, incl host dispatch");
        EXPECT_EQ (got[2], "  block   ns/smp   p95 ns/smp   % realtime");
        EXPECT_EQ (got[3], "     64     12.3         14.0       0.06");
        EXPECT_EQ (got[4], "    512      3.5            -       0.02");
        EXPECT_EQ (got[5], "per sample:      2.0 ns  (true per-sample cost, sweep slope)");
        EXPECT_EQ (got[6], "per block:       0.50 us  (fixed dispatch: host wrapper + plugin bookkeeping)");
        EXPECT_EQ (got[7], "worst 512 block: 0.013 ms");
        EXPECT_EQ (got[8], c.line);
        EXPECT_EQ (got[9], "latency:         64 smp");
        EXPECT_TRUE (got[10].startsWith ("verdict:         "));
    }

    // Figures that rest on few undisturbed blocks say so before the verdict.
    r.cpuNote = "Only 4 of 14 timed blocks of 512 samples are known to have run without other programs taking the processor: "
                "the CPU figures rest on those.";
    CaptureStdout out;
    printPerfReport (r, "VST3");
    const auto got = reportlines::split (out.text());
    ASSERT_EQ (got.size(), 12) << out.text();
    EXPECT_EQ (got[9], "latency:         64 smp");
    EXPECT_EQ (got[10], "note:            " + r.cpuNote);
    EXPECT_TRUE (got[11].startsWith ("verdict:         "));
}

TEST (PerfBenchMode, UsageAndBadOptions)
{
    struct Case { std::vector<std::string> args; std::string output; };
    // A --seconds below 0.25 is raised, as the usage says, but 1e999 is too large for a double and
    // is refused. With x.vst3 the option's error is the whole output, so no word about the file
    // comes before it.
    const Case cases[] = {
        { { "--bench-perf" }, "usage: KELDARA --bench-perf <path> [--sr 8000..768000 Hz] [--seconds 0.25..600 s per block size "
          "(less reads 0.25)] [--param name=0..1]...\n" },
        { { "--bench-perf", "x.vst3", "--sr", "0" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got 0)\n" },
        { { "--bench-perf", "x.vst3", "--seconds", "1e999" },
          "error: --seconds needs a duration between 0.25 and 600 seconds (got 1e999)\n" },
        { { "--bench-perf", "native:thing" }, "error: native: sources are not available in this build\n" },
    };
    for (const auto& c : cases)
    {
        const auto run = appprocess::run (c.args);
        EXPECT_TRUE (run.ending.exited);
        EXPECT_EQ (run.ending.exitCode, 1);
        EXPECT_EQ (run.output, c.output);
    }
}

TEST (PerfBenchMode, MeasuresARealPlugin)
{
    // 0.1 s is below the minimum and reads as 0.25 s for each block size.
    const auto run = appprocess::run ({ "--bench-perf", testplugins::zam ("ZaMaximX2").getFullPathName().toStdString(),
                                        "--seconds", "0.1" }, 60000);
    ASSERT_TRUE (run.ending.exited);
    ASSERT_EQ (run.ending.exitCode, 0) << run.output;

    // On a busy machine a note on the blocks that ran undisturbed may stand before the verdict.
    auto got = reportlines::split (run.output);
    // Removing the note gives both forms of the report the same line numbers. Any other extra line
    // stays in and fails the count below.
    if (got.size() == 16 && got[14].startsWith ("note:            "))
        got.remove (14);
    ASSERT_EQ (got.size(), 15) << run.output;
    EXPECT_EQ (got[0], "plugin:   ZaMaximX2 (VST3)");
    // Each row needs a known block size, two figures with one decimal and a percentage with two. A
    // "-" in place of the 95th percentile would not match, so every size must have been given one.
    const std::regex row ("  +(32|64|128|256|512|1024)  +[0-9]+\\.[0-9]  +[0-9]+\\.[0-9]  +[0-9]+\\.[0-9]{2}");
    const char* sizes[] = { "32", "64", "128", "256", "512", "1024" };
    for (int i = 0; i < 6; ++i)
    {
        // The rows follow three heading lines. The line is kept in a variable because the match
        // results point into it.
        const auto line = got[3 + i].toStdString();
        // The columns are 7, 9, 13 and 11 characters wide, 40 in all, so a figure that outgrows
        // its column is noticed.
        EXPECT_EQ (line.size(), 40u) << line;
        std::smatch m;
        ASSERT_TRUE (std::regex_match (line, m, row)) << line;
        EXPECT_EQ (m[1], sizes[i]);
    }
    EXPECT_EQ (got[13], "latency:         480 smp");
    EXPECT_TRUE (got[14].startsWith ("verdict:         "));
}

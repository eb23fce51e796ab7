// "--bench-checks" as a user runs it: the program as a child process on our test plug-ins, whose
// latency, bypass, polarity, DC, noise, ceiling, Mix and linear-phase behaviour are set exactly.
#include "support/AppProcess.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ChecksRun
{
    int exitCode = -1;
    juce::String output;
    juce::StringArray lines;
};

ChecksRun checks (std::vector<std::string> options)
{
    options.insert (options.begin(), "--bench-checks");
    const auto r = appprocess::run (options, 120000);
    EXPECT_TRUE (r.ending.exited) << r.output;
    return { r.ending.exitCode, r.output, reportlines::split (r.output) };
}

// Normalised values of our effect's controls (README): a choice of 23 modes, a delay of 0 .. 131072
// samples, a DC offset of -1 .. 1, a noise level of -160 .. 0 dBFS.
const std::string invertMode = "Mode=" + std::to_string (2.0 / 22.0);
const std::string noiseMode = "Mode=" + std::to_string (7.0 / 22.0);
const std::string dcMode = "Mode=" + std::to_string (8.0 / 22.0);
} // namespace

TEST (ChecksBenchMode, UsageRateAndInstrument)
{
    auto r = checks ({});
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (r.output, "usage: KELDARA --bench-checks <path> [--sr 8000..768000 Hz] [--type <type>|auto] [--param "
               "name=0..1]...\n");

    r = checks ({ testplugins::oursPath ("KeldaraTestEffect"), "--sr", "abc" });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (r.output, "error: --sr needs a sample rate between 8000 and 768000 Hz (got abc)\n");

    r = checks ({ testplugins::oursPath ("KeldaraTestInstrument"), "--type", "comp" });
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_EQ (r.output, "plugin:   KeldaraTestInstrument (VST3)\n"
                         "verdict:  not measured - an instrument has no audio input; --bench-software and "
                         "--bench-checkup cover it\n");

    // A plain wire at 44.1 kHz: no type, so no plan, Mix or linear-phase lines.
    r = checks ({ testplugins::oursPath ("KeldaraTestEffect"), "--sr", "44100" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.lines[0], "plugin:      KeldaraTestEffect (VST3)");
    EXPECT_EQ (r.lines[1], "rate:        44100 Hz");
    EXPECT_TRUE (r.lines.contains ("polarity:    normal")) << r.output;
    EXPECT_TRUE (r.lines.contains ("self-noise:  silent (< -140 dBFS)")) << r.output;
    for (const char* absent : { "type:", "plan:", "mix:", "linear ph.:" })
        EXPECT_TRUE (reportlines::startingWith (r.lines, absent).isEmpty()) << absent << "\n" << r.output;
    EXPECT_TRUE (r.lines[r.lines.size() - 1].startsWith ("verdict:     Honest plugin")) << r.output;
}

TEST (ChecksBenchMode, TheEffectsFindingsInTheirLines)
{
    // The dirty bypass plays the input 1 dB down: 20 log10 (1 - 10^(-1/20)) = -19.27 dB against it.
    struct Case { std::vector<std::string> params; std::vector<juce::String> lines; };
    const Case cases[] = {
        { { "Delay=" + std::to_string (100.0 / 131072.0), "Latency=" + std::to_string (64.0 / 131072.0) },
          { "latency:     reported 64 -> 64 smp, measured 100.0 smp (coherence ",
            "  (!) reported != measured" } },
        { { "Delay=" + std::to_string (100.0 / 131072.0), "Latency=" + std::to_string (100.0 / 131072.0),
            "Bypass Mode=1" },
          { "bypass null: -19.3 dB  (!) bypass colors the signal, lands at 100.0 smp (processed at 100.0)" } },
        { { invertMode }, { "polarity:    INVERTED (!) - cancels in parallel chains" } },
        { { dcMode, "DC Offset=0.5005" }, { "DC (signal): -60.0 dBFS", "DC (idle):   -60.0 dBFS" } },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> options { testplugins::oursPath ("KeldaraTestEffect") };
        for (const auto& p : c.params)
        {
            options.push_back ("--param");
            options.push_back (p);
        }
        const auto r = checks (options);
        EXPECT_EQ (r.exitCode, 0) << r.output;
        // A line that ends in a blank is the start of a report line, one that begins with two blanks
        // a flag at the end of the latency line, any other a whole line.
        for (const auto& expected : c.lines)
        {
            const bool found = expected.startsWith ("  ")   ? reportlines::startingWith (r.lines, "latency:").endsWith (expected)
                               : expected.endsWith (" ") ? reportlines::startingWith (r.lines, expected).isNotEmpty()
                                                         : r.lines.contains (expected);
            EXPECT_TRUE (found) << "[" << expected << "] in\n" << r.output;
        }
    }
}

TEST (ChecksBenchMode, NoDirectPathTimesNoDelay)
{
    // The test reverb at its defaults is the wet tail alone: a noise response with no delayed copy
    // of the input in it, so no latency is read, neither on its own line nor beside the bypass. Its
    // bypass is the host's, which hands the input back untouched: nothing of it left to read.
    const auto r = checks ({ testplugins::oursPath ("KeldaraTestReverb") });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (reportlines::startingWith (r.lines, "latency:"), "latency:     reported 0 -> 0 smp, not measured (no direct path)");
    EXPECT_EQ (reportlines::startingWith (r.lines, "bypass null:"),
               "bypass null: below the measurement floor (< -140 dB)  (honest bypass), lands at 0.0 smp "
               "(processed: not measured (no direct path))");
    EXPECT_FALSE (r.output.contains ("processed at")) << r.output;
}

TEST (ChecksBenchMode, HissIsNumberedAndFlagged)
{
    // Noise of -100 dBFS RMS: audible hiss (above -120, at most -90 dBFS).
    const auto r = checks ({ testplugins::oursPath ("KeldaraTestEffect"), "--param", noiseMode, "--param", "Noise Level=0.375" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    const auto line = reportlines::startingWith (r.lines, "self-noise:  ");
    EXPECT_NEAR (reportlines::valueAfter (line, "self-noise:  "), -100.0, 0.5) << line;
    EXPECT_TRUE (line.endsWith (" dBFS  (hiss: never silent)")) << line;
}

TEST (ChecksBenchMode, LimiterCeilingLines)
{
    auto r = checks ({ testplugins::oursPath ("KeldaraTestLimiter"), "--param", "True Peak=1" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.lines.contains ("ceiling:     Output Ceiling -0.30 dB, True Peak on")) << r.output;
    EXPECT_TRUE (reportlines::startingWith (r.lines, "latency:     reported 96 -> 96 smp, measured 96.0 smp ")
                     .endsWith (")"))
        << r.output;

    // Gain Match +1 dB after a -6 dB ceiling lifts every limited peak 1 dB over it.
    r = checks ({ testplugins::oursPath ("KeldaraTestLimiter"), "--param", "Gain Match=" + std::to_string (13.0 / 24.0), "--param",
                  "Output Ceiling=0.75" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (r.lines.contains ("ceiling:     Output Ceiling -6.00 dB  (!) output goes over it")) << r.output;
}

TEST (ChecksBenchMode, CompressorsMixOutOfTimeCombs)
{
    // Threshold -40 dBFS, the wet path 1 ms late: at Mix 50 % notches from 500 Hz every 1000 Hz.
    const auto r = checks ({ testplugins::oursPath ("KeldaraTestComp"), "--type", "comp", "--param", "Threshold=" + std::to_string (50.0 / 90.0),
                             "--param", "Wet Delay=0.1" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.lines[2], "type:     Compressor") << r.output;
    const auto plan = reportlines::startingWith (r.lines, "plan:     ");
    EXPECT_TRUE (plan.contains ("played 49 dB down")) << plan;
    const auto mix = reportlines::startingWith (r.lines, "mix:         ");
    EXPECT_TRUE (mix.startsWith ("mix:         Mix at 50 % (-52.0 dBFS sweep): ")) << r.output;
    EXPECT_GE (reportlines::valueAfter (mix, "sweep): "), 3.0) << mix;
    EXPECT_NEAR (reportlines::valueAfter (mix, " notches from "), 500.0, 5.0) << mix;
    EXPECT_NEAR (reportlines::valueAfter (mix, "offset ~"), 1.0, 0.02) << mix;
    EXPECT_TRUE (mix.endsWith (" ms  (!) combs")) << mix;
}

TEST (ChecksBenchMode, EqLinearPhaseLine)
{
    const auto r = checks ({ testplugins::oursPath ("KeldaraTestEQ"), "--type", "eq", "--param", "Peak Gain=0.625" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (reportlines::startingWith (r.lines, "plan:     EQ - a control that claims linear phase").isNotEmpty())
        << r.output;
    const auto line = reportlines::startingWith (r.lines, "linear ph.:  ");
    EXPECT_TRUE (line.startsWith ("linear ph.:  Linear Phase -> On: phase moves up to ")) << r.output;
    EXPECT_GT (reportlines::valueAfter (line, "phase moves up to "), 2.0) << line;
    EXPECT_TRUE (line.endsWith (" -> 1024.0 smp, linear")) << line;
}

TEST (ChecksBenchMode, WireAsSuppressorDidNothing)
{
    const auto r = checks ({ testplugins::oursPath ("KeldaraTestEffect"), "--type", "sup" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.lines[0], "type:     Resonance suppressor");
    EXPECT_EQ (r.lines[1], "plan:     Resonance suppressor - its Mix (if it has one) checked at 50 % with a -18 dBFS "
                           "sweep and put back; it DID NOTHING at these settings (curve within 0.00 dB, music within "
                           "0.00 LU): switch a band on or raise its depth, then run the CHECKUP again - a clean result "
                           "here says nothing about its processing");
    EXPECT_EQ (r.lines[2], "plugin:      KeldaraTestEffect (VST3)");
}

TEST (ChecksBenchMode, InstalledLimiterSuggestedAndPlanned)
{
    const auto r = checks ({ testplugins::zam ("ZaMaximX2").getFullPathName().toStdString(), "--type", "auto" });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_EQ (r.lines[0], "type:     Limiter (KELDARA's suggestion)");
    EXPECT_TRUE (r.lines[1].startsWith ("curve:    ")) << r.output;
    const auto plan = reportlines::startingWith (r.lines, "plan:     Limiter - measured ");
    ASSERT_TRUE (plan.isNotEmpty()) << r.output;
    EXPECT_NEAR (reportlines::valueAfter (plan, ":1 above "), 0.0, 0.2) << plan;

    const auto latency = reportlines::startingWith (r.lines, "latency:     ");
    EXPECT_TRUE (latency.startsWith ("latency:     reported 480 -> 480 smp, measured ")) << latency;
    EXPECT_NEAR (reportlines::valueAfter (latency, " smp, measured "), 480.0, 0.5) << latency;
    EXPECT_FALSE (latency.contains ("(!)")) << latency;
    EXPECT_FALSE (latency.contains ("group delay")) << latency;
}

// The plan sentence is printed once its levels are set: a clipper's music is driven past its clip
// point, and the sentence says so rather than the usual levels it did not play. A pitch corrector's
// plan leaves the trust checks out, and the run does what its plan says.
TEST (ChecksBenchMode, PlanSentenceNamesTheLevelsTheRunUses)
{
    const auto clipper = checks ({ testplugins::oursPath ("KeldaraTestClipper"), "--type", "clipper" });
    EXPECT_EQ (clipper.exitCode, 0) << clipper.output;
    const auto plan = reportlines::startingWith (clipper.lines, "plan:     Clipper - distorts ");
    ASSERT_TRUE (plan.isNotEmpty()) << clipper.output;
    EXPECT_TRUE (plan.contains (" dB past it) peaks")) << plan;
    EXPECT_FALSE (plan.contains ("its usual")) << plan;

    const auto pitch = checks ({ testplugins::oursPath ("KeldaraTestEffect"), "--type", "pitch" });
    EXPECT_EQ (pitch.exitCode, 0) << pitch.output;
    ASSERT_EQ (pitch.lines.size(), 3) << pitch.output;
    EXPECT_EQ (pitch.lines[0], "type:     Pitch correction");
    EXPECT_TRUE (pitch.lines[1].startsWith ("plan:     Pitch correction - a corrector moves a test tone")) << pitch.output;
    EXPECT_TRUE (pitch.lines[2].startsWith ("verdict:  not measured - a pitch corrector's plan leaves out")) << pitch.output;
}

TEST (ChecksBenchMode, AWetReverbsOwnTailPerChannelIsNoCaveat)
{
    // Our reverb, fully wet, answers each channel with its own noise tail (its own seed): left and
    // right differ by design, and no delayed copy of the input comes out.
    const auto r = checks ({ testplugins::oursPath ("KeldaraTestReverb") });
    EXPECT_EQ (r.exitCode, 0) << r.output;
    EXPECT_TRUE (reportlines::startingWith (r.lines, "direct path: ").startsWith ("direct path: none")) << r.output;
    const auto verdict = reportlines::startingWith (r.lines, "verdict:     ");
    EXPECT_TRUE (verdict.contains ("left and right differ (")) << verdict;
    EXPECT_FALSE (verdict.contains ("treats left and right differently")) << verdict;
    EXPECT_TRUE (verdict.startsWith ("verdict:     No lies found")) << verdict;
}

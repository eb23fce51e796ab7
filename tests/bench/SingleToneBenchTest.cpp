#include "bench/VhBenchModes.h"
#include "support/AppProcess.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
struct ToneReport
{
    int exitCode;
    juce::StringArray lines;

    /** The value after a report label. */
    juce::String line (const juce::String& label) const
    {
        return reportlines::startingWith (lines, label).substring (label.length());
    }
};

ToneReport bench (const juce::StringArray& args)
{
    CaptureStdout out;
    const int code = runBenchMode (args);
    return { code, reportlines::split (out.text()) };
}

const juce::String toneEffect = testplugins::ours ("KeldaraTestEffect").getFullPathName();
const juce::String toneUsage = "usage: KELDARA --bench <path> [--freq hz] [--level db] [--sr rate]";
} // namespace

TEST (SingleToneBench, RefusalsEndWithExitCodeOne)
{
    struct Case { juce::StringArray args; juce::String firstLine; };
    const Case cases[] = {
        { { "--bench" }, toneUsage },
        { { "--freq", "500", "--bench" }, toneUsage },
        { { "--bench", "native:Tube" }, "error: native: sources are not available in this build" },
        { { "--bench", "/nowhere/None.vst3" }, "error: File not found: /nowhere/None.vst3" },
        { { "--bench", toneEffect, "--sr" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got nothing)" },
        { { "--bench", toneEffect, "--sr", "1e9" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got 1e9)" },
        { { "--bench", toneEffect, "--fft", "48000" }, "error: --fft needs a power of two between 1024 and 1048576 (got 48000)" },
    };
    for (const auto& c : cases)
    {
        const auto report = bench (c.args);
        EXPECT_EQ (report.exitCode, 1) << c.args.joinIntoString (" ");
        ASSERT_EQ (report.lines.size(), 1) << report.lines.joinIntoString ("\n");
        EXPECT_EQ (report.lines[0], c.firstLine);
    }
}

TEST (SingleToneBench, InstrumentIsNotMeasured)
{
    const auto report = bench ({ "--bench", testplugins::ours ("KeldaraTestInstrument").getFullPathName() });
    EXPECT_EQ (report.exitCode, 0);
    ASSERT_EQ (report.lines.size(), 2);
    EXPECT_EQ (report.lines[0], "plugin:   KeldaraTestInstrument (VST3)");
    EXPECT_EQ (report.lines[1],
               "verdict:  not measured - an instrument has no audio input; --bench-software and --bench-checkup cover it");
}

TEST (SingleToneBench, ReportOfAPolynomial)
{
    // y = x + 0.1 x^2 driven at A = 0.5: H2 = a2 A^2 / 2 = 0.0125 against a fundamental of 0.5,
    // i.e. -32.04 dB or 2.5 %, and a DC of the same size. Mode 5 of 23 is the polynomial; A2
    // spans -4..4, so 0.1 is 0.5125 normalised.
    auto report = bench ({ "--bench", toneEffect, "--fft", "16384", "--level", "-6.0206", "--param",
                           "Mode=" + juce::String (5.0 / 22.0), "--param", "a2=0.5125" });
    ASSERT_EQ (report.exitCode, 0) << report.lines.joinIntoString ("\n");
    // On a busy machine a note on the blocks that ran undisturbed may follow the CPU line.
    for (int i = report.lines.size(); --i >= 0;)
        if (report.lines[i].startsWith ("CPU note:    "))
            report.lines.remove (i);
    const juce::StringArray expected {
        "set [1] Mode = Polynomial",
        "set [8] A2 = 0.1000",
        "plugin:      KeldaraTestEffect (VST3)",
        "freq:        999.023 Hz (bin 341)",
        "level:       -6.0206 dBFS @ 48000 Hz",
        "THD:         -32.04 dB (2.5000 %)",
    };
    ASSERT_EQ (report.lines.size(), 16) << report.lines.joinIntoString ("\n");
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (report.lines[i], expected[i]);
    const juce::StringArray labels { "THD+N:       ", "other chan:  THD ", "alias peak:  ", "noise floor: ", "DC:          ",
                                     "true peak:   ", "repeat:      ", "latency:     ", "CPU:         ", "verdict:     " };
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_TRUE (report.lines[i + expected.size()].startsWith (labels[i])) << report.lines[i + expected.size()];
    EXPECT_EQ (report.line ("DC:          "), "-32.04 dB");
    EXPECT_EQ (report.line ("true peak:   "), "-5.60 dBTP"); // the crest: 0.5 + 0.1 x 0.25
    EXPECT_EQ (report.line ("repeat:      "), "0.0000 dB");
    EXPECT_EQ (report.line ("latency:     "), "0 smp");
    EXPECT_EQ (report.line ("verdict:     "),
               "Colors the sound with harmonics - character, not a flaw - THD 2.50 %, no aliasing on top; adds DC offset (-32.0 dB); "
               "measured with a -6.0 dBFS tone at 999 Hz, 48 kHz");
}

TEST (SingleToneBench, LatencyReportedAfterParametersIsCurrent)
{
    const auto report = bench ({ "--bench", toneEffect, "--fft", "16384", "--param", "Latency=" + juce::String (480.0 / 131072.0, 12) });
    ASSERT_EQ (report.exitCode, 0) << report.lines.joinIntoString ("\n");
    EXPECT_EQ (report.line ("latency:     "), "480 smp");
}

TEST (SingleToneBench, ThirdPartyLimiterEndToEnd)
{
    const auto limiter = testplugins::zam ("ZaMaximX2");
    ASSERT_TRUE (limiter.exists());
    const auto run = appprocess::run ({ "--bench", limiter.getFullPathName().toStdString() }, 60000);
    ASSERT_TRUE (run.ending.exited);
    EXPECT_EQ (run.ending.exitCode, 0) << run.output;
    ToneReport report { run.ending.exitCode, reportlines::split (run.output) };
    EXPECT_EQ (report.line ("plugin:      "), "ZaMaximX2 (VST3)");
    EXPECT_EQ (report.line ("latency:     "), "480 smp");
    // Its harmonics of a -6 dBFS float tone lie under the tone's own rounding: no number.
    EXPECT_EQ (report.line ("THD:         "), "below the measurement floor (< -140 dB)");
    EXPECT_EQ (report.line ("alias peak:  "), "below the measurement floor (< -140 dB)");
    EXPECT_TRUE (report.line ("verdict:     ").startsWith ("Transparent")) << report.line ("verdict:     ");
}

TEST (SingleToneBench, AWireLeavesNoNoiseFloorOrDcAboveTheFloor)
{
    // A wire gives the float tone back sample for sample: what its spectrum shows between the
    // harmonics and at DC is the analysis's own arithmetic, far under the rounding of a float tone
    // (-140 dB re the tone), so neither prints as a number.
    const auto report = bench ({ "--bench", toneEffect, "--fft", "16384" });
    ASSERT_EQ (report.exitCode, 0) << report.lines.joinIntoString ("\n");
    EXPECT_EQ (report.line ("noise floor: "), "below the measurement floor (< -140 dB)");
    EXPECT_EQ (report.line ("DC:          "), "below the measurement floor (< -140 dB)");
}

#include "bench/VhBenchModes.h"
#include "support/AppProcess.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cmath>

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
const juce::String toneUsage = "usage: KELDARA --bench <path> [--freq hz (above 0, below half the rate)] [--level -24..0 dBFS] "
    "[--sr 8000..768000 Hz] [--fft a power of two 1024..1048576] [--param name=0..1]...";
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
    EXPECT_EQ (report.line ("other chan:  THD "), "-32.04 dB, 0.00 dB apart") << "the same curve on both channels";
    EXPECT_EQ (report.line ("DC:          "), "-32.04 dB");
    EXPECT_EQ (report.line ("true peak:   "), "-5.60 dBTP"); // the crest: 0.5 + 0.1 x 0.25
    EXPECT_EQ (report.line ("repeat:      "), "0.0000 dB");
    EXPECT_EQ (report.line ("latency:     "), "0 smp");
    EXPECT_EQ (report.line ("verdict:     "),
               "Colors the sound with harmonics - character, not a flaw - but it adds DC offset - THD 2.50 %, no aliasing on top; "
               "adds DC offset (-32.0 dB); "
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

TEST (SingleToneBench, ALimiterRidingTheGainMakesSidebandsNotAliasing)
{
    // ZaMaximX2 at 0 dBFS limits the tone: its gain moves with the waveform, which puts sidebands
    // beside the tone. Aliasing folds in from the top, far from it: a spur within 5 % of the tone
    // (950 .. 1050 Hz) is never called aliasing, one farther away always is.
    const auto limiter = testplugins::zam ("ZaMaximX2");
    ASSERT_TRUE (limiter.exists());
    const auto run = appprocess::run ({ "--bench", limiter.getFullPathName().toStdString(), "--level", "0" }, 60000);
    ASSERT_TRUE (run.ending.exited);
    EXPECT_EQ (run.ending.exitCode, 0) << run.output;
    ToneReport report { run.ending.exitCode, reportlines::split (run.output) };
    const auto spur = report.line ("alias peak:  ");
    ASSERT_TRUE (spur.contains (" Hz")) << "the limiter left a spur clear of the noise: " << spur;
    const double spurHz = spur.fromLastOccurrenceOf ("@ ", false, false).getDoubleValue();
    const bool besideTheTone = std::abs (spurHz - 1000.0) < 50.0;
    EXPECT_EQ (report.line ("verdict:     ").contains ("aliasing sneaks in"), ! besideTheTone)
        << spur << " / " << report.line ("verdict:     ");
}

TEST (SingleToneBench, AWireLeavesNoNoiseFloorOrDcAboveTheFloor)
{
    // A wire gives the float tone back sample for sample: what its spectrum shows between the
    // harmonics and at DC is the analysis's own arithmetic, far under the rounding of a float tone
    // (-140 dB re the tone), so neither prints as a number. The noise floor is one bin's level:
    // the rounding's total of -140 dB, spread over the about N / 2 bins between the harmonics,
    // holds their median under -140 + 10 log10 (2 / (N / 2)) = -176.1 dB at N = 16384 (a little
    // higher, as the bins near the harmonics are left out).
    const auto report = bench ({ "--bench", toneEffect, "--fft", "16384" });
    ASSERT_EQ (report.exitCode, 0) << report.lines.joinIntoString ("\n");
    const auto noiseFloor = report.line ("noise floor: ");
    ASSERT_TRUE (noiseFloor.startsWith ("below the measurement floor (< ") && noiseFloor.endsWith (" dB) per bin")) << noiseFloor;
    EXPECT_NEAR (noiseFloor.fromFirstOccurrenceOf ("< ", false, false).getDoubleValue(),
                 -140.0 + 10.0 * std::log10 (2.0 / 8192.0), 0.6) << noiseFloor;
    EXPECT_EQ (report.line ("DC:          "), "below the measurement floor (< -140 dB)");
    EXPECT_EQ (report.line ("other chan:  THD "), "below the measurement floor (< -140 dB), 0.00 dB apart");
}

TEST (SingleToneBench, ThdOfANoiseThatHasNoHarmonicsIsBelowTheNoisesLimit)
{
    // Our effect adds white noise of RMS s (uniform, a fixed seed) to a -6 dBFS tone of amplitude A
    // on bin 341 of 16384. A noise bin's magnitude is Rayleigh with a mean square of N s^2, so its
    // median is s sqrt (N ln 2); a harmonic counts only 12 dB above the median around it, and the
    // 23 harmonics below Nyquist just at that height read a THD of
    // 10 log10 (23) + 20 log10 (10^(12/20) s sqrt (N ln 2) / (A N / 2)): the floor of THD. THD+N
    // is all the noise on one side, N^2 s^2 / 2, against the tone's (A N / 2)^2: 2 s^2 / A^2.
    // The other channel carries the same noise (its own seed): its THD lies under the same limit.
    // The noise floor is the median of the bins between the harmonics, one bin's level:
    // s sqrt (N ln 2) against the tone's A N / 2.
    // Mode 7 of 23 is the noise; its level spans -160 .. 0 dBFS. A wire has no noise: its THD lies
    // under the float tone's rounding.
    const double n = 16384.0, a = std::pow (10.0, -6.0 / 20.0);
    struct Case { const char* what; double noiseDb; const char* verdictStart; };
    const Case cases[] {
        { "noise at -110 dBFS", -110.0, "Transparent: adds practically no distortion - THD below the measurement floor (< " },
        { "noise at -60 dBFS", -60.0, "Clean: distortion stays below audible territory - THD below the measurement floor (< " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const double s = std::pow (10.0, c.noiseDb / 20.0);
        const double floorDb = 10.0 * std::log10 (23.0) + 12.0 + 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
        const double thdnDb = 10.0 * std::log10 (2.0 * s * s / (a * a));
        const auto report = bench ({ "--bench", toneEffect, "--fft", "16384", "--param", "Mode=" + juce::String (7.0 / 22.0),
                                     "--param", "Noise Level=" + juce::String ((c.noiseDb + 160.0) / 160.0) });
        ASSERT_EQ (report.exitCode, 0) << report.lines.joinIntoString ("\n");
        const auto thd = report.line ("THD:         ");
        ASSERT_TRUE (thd.startsWith ("below the measurement floor (< ") && thd.endsWith (" dB)")) << thd;
        EXPECT_NEAR (thd.fromFirstOccurrenceOf ("< ", false, false).getDoubleValue(), floorDb, 1.0) << thd;
        EXPECT_NEAR (report.line ("THD+N:       ").getDoubleValue(), thdnDb, 0.2) << report.line ("THD+N:       ");
        EXPECT_TRUE (report.line ("verdict:     ").startsWith (c.verdictStart)) << report.line ("verdict:     ");

        const auto other = report.line ("other chan:  THD ");
        ASSERT_TRUE (other.startsWith ("below the measurement floor (< ") && other.endsWith (" dB), 0.00 dB apart")) << other;
        EXPECT_NEAR (other.fromFirstOccurrenceOf ("< ", false, false).getDoubleValue(), floorDb, 1.0) << other;

        const double medianBinDb = 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
        const auto noiseFloor = report.line ("noise floor: ");
        ASSERT_TRUE (noiseFloor.endsWith (" dB per bin (median)")) << noiseFloor;
        EXPECT_NEAR (noiseFloor.getDoubleValue(), medianBinDb, 0.3) << noiseFloor;
    }
    const auto wire = bench ({ "--bench", toneEffect, "--fft", "16384" });
    EXPECT_EQ (wire.line ("THD:         "), "below the measurement floor (< -140 dB)");
}

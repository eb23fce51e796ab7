// Every bench mode refuses an option value it cannot measure honestly, with one sentence that
// names the option, quotes what was typed and gives the accepted range, before any plug-in is loaded.
#include "bench/VhBenchModes.h"
#include "support/AppProcess.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
struct Mode
{
    const char* word;
    VhBenchHandler handler;
    juce::StringArray paths;
};

// Paths that do not exist: a value that passes its check reaches the loader, which names the path.
const juce::String nowhere = "/nowhere/None.vst3";
const Mode single { "--bench", runBenchMode, { nowhere } };
const Mode thd { "--bench-thd", runThdBenchMode, { nowhere } };
const Mode imd { "--bench-imd", runImdBenchMode, { nowhere } };
const Mode curve { "--bench-curve", runCurveBenchMode, { nowhere } };
const Mode dyn { "--bench-dyn", runDynBenchMode, { nowhere } };
const Mode perf { "--bench-perf", runPerfBenchMode, { nowhere } };
const Mode null { "--bench-null", runNullBenchMode, { nowhere, nowhere } };

struct Run
{
    int exitCode;
    juce::String output;
};

Run runInProcess (const Mode& mode, const juce::StringArray& options)
{
    juce::StringArray args { mode.word };
    args.addArray (mode.paths);
    args.addArray (options);
    CaptureStdout out;
    const int code = mode.handler (args);
    return { code, out.text() };
}

juce::String ours (const char* name)
{
    return testplugins::ours (name).getFullPathName();
}

const juce::String freqAt48k = "--freq needs a tone frequency above 0 and below 24000 Hz (got ";
const juce::String level = "--level needs a level between -24 and 0 dBFS (got ";
const juce::String fft = "--fft needs a power of two between 1024 and 1048576 (got ";
const juce::String runs = "--runs needs a whole number of runs between 1 and 100 (got ";
const juce::String points = "--points needs a whole number of points between 2 and 31 (got ";
const juce::String burst = "--burst needs auto or a burst level between -6 and 6 dBFS (got ";
} // namespace

TEST (BenchOptionErrors, BadValuesAreRefusedBeforeLoading)
{
    struct Case { const Mode& mode; juce::StringArray options; juce::String line; };
    const Case cases[] = {
        { single, { "--freq", "nan" }, freqAt48k + "nan)" },
        { single, { "--freq", "-1000" }, freqAt48k + "-1000)" },
        { single, { "--freq", "0" }, freqAt48k + "0)" },
        { single, { "--freq", "abc" }, freqAt48k + "abc)" },
        { single, { "--freq", "30000" }, freqAt48k + "30000)" },
        { single, { "--freq", "24000" }, freqAt48k + "24000)" },
        { single, { "--sr", "44100", "--freq", "22050" }, "--freq needs a tone frequency above 0 and below 22050 Hz (got 22050)" },
        { single, { "--freq" }, freqAt48k + "nothing)" },
        { single, { "--level", "-300" }, level + "-300)" },
        { single, { "--level", "nan" }, level + "nan)" },
        { single, { "--level", "100" }, level + "100)" },
        { single, { "--level", "-6dB" }, level + "-6dB)" },
        { single, { "--fft", "2.5e3" }, fft + "2.5e3)" },
        { single, { "--fft", "65536x" }, fft + "65536x)" },
        { single, { "--sr", "abc" }, "--sr needs a sample rate between 8000 and 768000 Hz (got abc)" },
        { thd, { "--freq", "abc" }, freqAt48k + "abc)" },
        { thd, { "--vs", "level", "--freq", "30000" }, freqAt48k + "30000)" },
        { thd, { "--level", "-300" }, level + "-300)" },
        { thd, { "--points", "100000" }, points + "100000)" },
        { thd, { "--points", "1" }, points + "1)" },
        { thd, { "--points", "abc" }, points + "abc)" },
        { thd, { "--points", "2.5e1" }, points + "2.5e1)" },
        { imd, { "--level", "100" }, level + "100)" },
        { imd, { "--fft", "2.5e3" }, fft + "2.5e3)" },
        { curve, { "--level", "nan" }, level + "nan)" },
        { curve, { "--level", "-300" }, level + "-300)" },
        { dyn, { "--runs", "0" }, runs + "0)" },
        { dyn, { "--runs", "-1" }, runs + "-1)" },
        { dyn, { "--runs", "abc" }, runs + "abc)" },
        { dyn, { "--runs", "2147483647" }, runs + "2147483647)" },
        { dyn, { "--runs", "99999999999" }, runs + "99999999999)" },
        { dyn, { "--burst", "1000" }, burst + "1000)" },
        { dyn, { "--burst", "-300" }, burst + "-300)" },
        { dyn, { "--burst", "AUTO" }, burst + "AUTO)" },
        { dyn, { "--burst", "auto", "--burst", "nan" }, burst + "nan)" },
        { perf, { "--seconds", "abc" }, "--seconds needs a duration between 0.25 and 600 seconds (got abc)" },
        { perf, { "--seconds", "601" }, "--seconds needs a duration between 0.25 and 600 seconds (got 601)" },
        { null, { "--sr", "abc" }, "--sr needs a sample rate between 8000 and 768000 Hz (got abc)" },
        { null, { "--file", "/nope.wav" }, "could not read /nope.wav" },
        { null, { "--file", "/nope.wav", "--file", "/tmp" }, "could not read /tmp" },
    };
    for (const auto& c : cases)
    {
        const auto run = runInProcess (c.mode, c.options);
        EXPECT_EQ (run.exitCode, 1) << c.mode.word << " " << c.options.joinIntoString (" ");
        EXPECT_EQ (run.output, "error: " + c.line + "\n") << c.mode.word << " " << c.options.joinIntoString (" ");
    }
}

TEST (BenchOptionErrors, ValuesInRangePassToTheLoader)
{
    const juce::String notFound = "error: File not found: " + nowhere + "\n";
    const juce::String notFoundA = "error A: File not found: " + nowhere + "\n";
    struct Case { const Mode& mode; juce::StringArray options; };
    const Case cases[] = {
        { single, { "--freq", "23999.9", "--level", "-24", "--fft", "1048576", "--sr", "768000" } },
        { single, { "--freq", "0.5", "--level", "0", "--fft", "1024", "--sr", "8000" } },
        { single, { "--freq", "2.5e3", "--level", "-6.0206", "--fft", "+16384" } },
        { single, { "--sr", "96000", "--freq", "30000" } },
        { thd, { "--points", "2", "--level", "-12" } },
        { thd, { "--points", "31", "--vs", "level", "--freq", "1e4" } },
        { imd, { "--level", "-24", "--fft", "16384" } },
        { curve, { "--level", "-24" } },
        { dyn, { "--runs", "1", "--burst", "-6" } },
        { dyn, { "--runs", "100", "--burst", "6" } },
        { dyn, { "--burst", "1000", "--burst", "auto" } },
        { perf, { "--seconds", "600" } },
        { perf, { "--seconds", "0.1" } },
    };
    for (const auto& c : cases)
    {
        const auto run = runInProcess (c.mode, c.options);
        EXPECT_EQ (run.output, c.mode.paths.size() == 2 ? notFoundA : notFound)
            << c.mode.word << " " << c.options.joinIntoString (" ");
    }
}

TEST (BenchOptionErrors, TheProgramEndsWithExitCodeOne)
{
    struct Case { std::vector<std::string> args; std::string output; };
    const Case cases[] = {
        { { "--bench", nowhere.toStdString(), "--freq", "abc" },
          "error: --freq needs a tone frequency above 0 and below 24000 Hz (got abc)\n" },
        { { "--bench-dyn", nowhere.toStdString(), "--runs", "0" },
          "error: --runs needs a whole number of runs between 1 and 100 (got 0)\n" },
    };
    for (const auto& c : cases)
    {
        const auto run = appprocess::run (c.args);
        EXPECT_TRUE (run.ending.exited);
        EXPECT_EQ (run.ending.exitCode, 1);
        EXPECT_EQ (run.output, c.output);
    }
}

TEST (BenchOptionErrors, ParamsThatCannotBeSetEndTheRunBeforeMeasuring)
{
    const auto effect = ours ("KeldaraTestEffect").toStdString();
    const auto listing = reportlines::split (appprocess::run ({ "--list-params", effect }).output);
    ASSERT_GT (listing.size(), 2);
    const auto violations = reportlines::startingWith (listing, "[0]  Contract Violations  =");
    ASSERT_TRUE (violations.contains ("not-automatable")) << listing.joinIntoString ("\n");

    const std::string names = "--param needs a parameter index between 0 and " + std::to_string (listing.size() - 1)
                              + " or a parameter name, as --list-params shows them";
    const std::string value = "--param needs a value from 0 to 1 after the name and \"=\" (got ";
    struct Case { std::vector<std::string> args; std::string line; };
    const Case cases[] = {
        { { "--param", "Nope=1" }, names + " (got Nope=1)" },
        { { "--param", "Gain=text" }, value + "Gain=text)" },
        { { "--param", "Gain=nan" }, value + "Gain=nan)" },
        { { "--param", "Gain=0.5", "--param", "Contract Violations=1" },
          "--param needs a parameter the host may change - [0] Contract Violations is not automatable (got Contract Violations=1)" },
    };
    for (const auto& mode : { "--bench", "--bench-curve", "--bench-perf" })
        for (const auto& c : cases)
        {
            std::vector<std::string> args { mode, effect };
            args.insert (args.end(), c.args.begin(), c.args.end());
            const auto run = appprocess::run (args, 60000);
            EXPECT_TRUE (run.ending.exited);
            EXPECT_EQ (run.ending.exitCode, 1) << mode << " " << c.args.back();
            EXPECT_EQ (run.output, "error: " + c.line + "\n") << mode;
        }
}

TEST (BenchOptionErrors, GoodValuesStillMeasure)
{
    const auto effect = ours ("KeldaraTestEffect");
    const Mode singleOnEffect { "--bench", runBenchMode, { effect } };
    const auto tone = runInProcess (singleOnEffect, { "--freq", "100", "--level", "0", "--fft", "16384", "--param", "Gain=0.5" });
    ASSERT_EQ (tone.exitCode, 0) << tone.output;
    const auto lines = reportlines::split (tone.output);
    EXPECT_TRUE (lines[0].startsWith ("set [")) << tone.output;
    // The tone moves to the centre of an odd bin of 48000 / 16384 Hz, within one bin of 100 Hz.
    EXPECT_NEAR (reportlines::startingWith (lines, "freq:").substring (13).getDoubleValue(), 100.0, 48000.0 / 16384.0);
    EXPECT_EQ (reportlines::startingWith (lines, "level:"), "level:       0 dBFS @ 48000 Hz");

    // A file that is there is played, and named on the signal line.
    const juce::TemporaryFile wav (".wav");
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (wav.getFile()), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> sine (1, 3 * 48000);
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (0, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 441.0 * i / 48000.0));
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (sine, 0, sine.getNumSamples()));
    }
    const Mode nullOnEffect { "--bench-null", runNullBenchMode, { effect, effect } };
    const auto compared = runInProcess (nullOnEffect, { "--file", wav.getFile().getFullPathName() });
    ASSERT_EQ (compared.exitCode, 0) << compared.output;
    EXPECT_EQ (reportlines::startingWith (reportlines::split (compared.output), "signal:"),
               "signal:     " + wav.getFile().getFileName() + " @ 48000 Hz");
}

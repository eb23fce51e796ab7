#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "core/VhNotMeasured.h"
#include "core/VhSlotManager.h"
#include "support/CaptureStdout.h"
#include "support/FakePluginInstance.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

using testfakes::knob;

TEST (BenchFrame, CursorNeverReadsPastTheEnd)
{
    const juce::StringArray args { "--bench", "x.vst3", "--sr" };
    VhBenchCursor cursor (args);
    EXPECT_EQ (cursor.nextBenchArg(), "x.vst3");
    EXPECT_EQ (cursor.index, 1);
    cursor.advance();
    EXPECT_EQ (cursor.current(), "--sr");
    EXPECT_EQ (cursor.nextBenchArg(), "") << "an option at the very end reads empty text";
    EXPECT_EQ (cursor.index, 2);
}

TEST (BenchFrame, OptionValues)
{
    struct IntCase { const char* text; int value; };
    for (const auto& c : { IntCase { "4096", 4096 }, IntCase { "  -12abc", -12 }, IntCase { "+8", 8 },
                           IntCase { "x12", 0 }, IntCase { "", 0 }, IntCase { "99999999999999", 2147483647 } })
        EXPECT_EQ (benchIntValue (c.text), c.value) << c.text;

    struct RateCase { double rate; bool ok; };
    for (const auto& c : { RateCase { 48000, true }, RateCase { 8000, true }, RateCase { 768000, true },
                           RateCase { 0, false }, RateCase { 7999, false }, RateCase { 768001, false },
                           RateCase { std::numeric_limits<double>::quiet_NaN(), false },
                           RateCase { std::numeric_limits<double>::infinity(), false } })
        EXPECT_EQ (checkSampleRateOption (c.rate).isEmpty(), c.ok) << c.rate;
    EXPECT_EQ (checkSampleRateOption (0), "--sr needs a sample rate between 8000 and 768000 Hz (got 0)");

    struct FftCase { int size; bool ok; };
    for (const auto& c : { FftCase { 65536, true }, FftCase { 1024, true }, FftCase { 1048576, true },
                           FftCase { 512, false }, FftCase { 2097152, false }, FftCase { 65535, false },
                           FftCase { 0, false }, FftCase { -65536, false } })
        EXPECT_EQ (checkFftSizeOption (c.size).isEmpty(), c.ok) << c.size;
    EXPECT_EQ (checkFftSizeOption (1000), "--fft needs a power of two between 1024 and 1048576 (got 1000)");
}

TEST (BenchFrame, ParamArgumentsInTheList)
{
    struct Case { juce::StringArray args; juce::StringArray assignments; };
    const Case cases[] = {
        { { "--bench", "x.vst3" }, {} },
        { { "--bench", "x.vst3", "--param", "a=1", "--sr", "44100", "--param", "b=0" }, { "a=1", "b=0" } },
        { { "--bench", "x.vst3", "--param" }, {} },
        { { "--param", "--param", "c=0.5" }, { "--param", "c=0.5" } },
        { { "--csv", "--param", "d=1" }, { "d=1" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (benchParamArgs (c.args), c.assignments) << c.args.joinIntoString (" ");
}

TEST (BenchFrame, ParamAssignments)
{
    struct Case
    {
        const char* name;
        juce::StringArray assignments;
        int changedIndex; // -1: nothing changes
        float value;
        std::string output;
    };
    // The parameter named "3" stands before index 3, so "3" means it, not the parameter at index 3.
    const Case cases[] = {
        { "by index", { "2=0.25" }, 2, 0.25f, "set [2] Drive Amount = 0.250\n" },
        { "by name", { "Output Trim=0.5" }, 3, 0.5f, "set [3] Output Trim = 0.500\n" },
        { "by name ignoring case", { "output trim=0.5" }, 3, 0.5f, "set [3] Output Trim = 0.500\n" },
        { "by substring", { "trim=0.75" }, 3, 0.75f, "set [3] Output Trim = 0.750\n" },
        { "name before index", { "3=0.5" }, 1, 0.5f, "set [1] 3 = 0.500\n" },
        { "white space around the name", { "  drive amount =0.5" }, 2, 0.5f, "set [2] Drive Amount = 0.500\n" },
        { "clamped above", { "Mix=7" }, 0, 1.0f, "set [0] Mix = 1.000\n" },
        { "clamped below", { "Mix=-3" }, 0, 0.0f, "set [0] Mix = 0.000\n" },
        { "name only sets 0", { "Output Trim" }, 3, 0.0f, "set [3] Output Trim = 0.000\n" },
        { "last of two wins", { "Mix=0.2", "mix=0.9" }, 0, 0.9f, "set [0] Mix = 0.200\nset [0] Mix = 0.900\n" },
        { "not found", { "Tone=1" }, -1, 0.0f, "param not found: Tone\n" },
        { "empty name selects the first", { "=0.5" }, 0, 0.5f, "set [0] Mix = 0.500\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioPluginFormatManager formats;
        VhPluginSlot slot (formats, 0);
        auto owned = std::make_unique<testfakes::FakePluginInstance> (
            "Fake", std::vector { knob ("Mix", 0.5f), knob ("3", 0.1f), knob ("Drive Amount", 0.1f), knob ("Output Trim", 0.1f) });
        auto& plugin = *owned;
        ASSERT_TRUE (slot.addInstance (std::move (owned), {}, {}, -1));
        std::vector<float> before;
        for (auto* p : plugin.getParameters())
            before.push_back (p->getValue());
        int blocks = 0;
        plugin.process = [&blocks] (juce::AudioBuffer<float>& buffer) {
            ++blocks;
            EXPECT_EQ (buffer.getNumSamples(), 512);
            EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
        };

        CaptureStdout out;
        applyParamArgs (slot, c.assignments);

        EXPECT_EQ (out.text(), c.output);
        EXPECT_EQ (blocks, 50) << "the plug-in settles on 50 silent blocks";
        for (auto* p : plugin.getParameters())
        {
            const int i = p->getParameterIndex();
            EXPECT_FLOAT_EQ (p->getValue(), i == c.changedIndex ? c.value : before[(size_t) i]) << "parameter " << i;
        }
    }
}

TEST (BenchFrame, LoadRefusesNativeSourcesAndMissingFiles)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    struct Case { const char* path; juce::String error; };
    const Case cases[] = {
        { "native:Reverb", "native: sources are not available in this build" },
        { "NATIVE:anything", "native: sources are not available in this build" },
        { "", "File not found: " },
        { "/nonexistent/Nothing.vst3", "File not found: /nonexistent/Nothing.vst3" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE (loadPluginArg (slot, c.path, error)) << c.path;
        EXPECT_EQ (error, c.error);
        EXPECT_EQ (slot.memberCount(), 0);
    }
}

TEST (BenchFrame, RelativePathAndParamsOnARealPlugin)
{
    const auto bundle = testplugins::zam ("ZamCompX2");
    ASSERT_TRUE (bundle.exists());
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (bundle.getParentDirectory().setAsCurrentWorkingDirectory());

    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::String error;
    const bool loaded = loadPluginArg (slot, "ZamCompX2.vst3", error);
    previous.setAsCurrentWorkingDirectory();
    ASSERT_TRUE (loaded) << error;
    EXPECT_FALSE (isWithoutAudioInput (slot));

    slot.prepare (48000.0, 512);
    CaptureStdout out;
    applyParamArgs (slot,
                    benchParamArgs ({ "--bench", "ZamCompX2.vst3", "--param", "ratio=1", "--param", "Knee=0.5", "--param" }));
    auto* plugin = slot.firstPlugin();
    juce::AudioProcessorParameter* ratio = nullptr;
    for (auto* p : plugin->getParameters())
        if (p->getName (128) == "Ratio")
            ratio = p;
    ASSERT_NE (ratio, nullptr);
    EXPECT_FLOAT_EQ (ratio->getValue(), 1.0f);
    const auto text = juce::String (out.text());
    EXPECT_TRUE (text.startsWith ("set [" + juce::String (ratio->getParameterIndex()) + "] Ratio = "));
    EXPECT_TRUE (text.contains ("] Knee = "));
    EXPECT_EQ (juce::StringArray::fromLines (text.trimEnd()).size(), 2) << text;
}

TEST (BenchFrame, EmptySlotAndVerdictLine)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    EXPECT_TRUE (isWithoutAudioInput (slot)) << "an empty slot has no audio input either";

    VhVerdict v;
    v.headline = "Clean";
    CaptureStdout out;
    printVerdictLine ("verdict:     ", v);
    v.detail = "THD 0.010 %";
    printVerdictLine ("verdict:     ", v);
    EXPECT_EQ (out.text(), "verdict:     Clean\nverdict:     Clean - THD 0.010 %\n");
    EXPECT_EQ (benchDbText (vhNotMeasured), "-999.00 dB");
}

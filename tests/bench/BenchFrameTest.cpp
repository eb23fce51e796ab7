/*
 * Tests the steps that the bench modes share between the command line and the first measurement.
 * Typed text is turned into numbers by VhOptionTexts, which also keeps the text, so that the range
 * checks can quote it in their refusals; an argument table collects the values for a mode.
 * Assignments of the form name=value are then applied to the plug-in in a slot, which must already
 * hold one. A refusal is returned as a sentence and success as empty text, while confirmations go
 * to standard output, where CaptureStdout picks them up. Most parameter tests use a fake plug-in
 * with known knobs, and one uses a real bundle.
 */
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchOptionTable.h"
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
    // The cursor starts on the mode word at index 0; this call steps forward first and then
    // returns what it finds there.
    EXPECT_EQ (cursor.nextBenchArg(), "x.vst3");
    EXPECT_EQ (cursor.index, 1);
    cursor.advance();
    EXPECT_EQ (cursor.current(), "--sr");
    EXPECT_EQ (cursor.nextBenchArg(), "") << "an option at the very end reads empty text";
    // The index stays on the last argument, so a loop that goes on from here still ends at the
    // list's end.
    EXPECT_EQ (cursor.index, 2);
}

TEST (BenchFrame, OptionTextsReadWholeNumbersOnly)
{
    // NaN marks a text that must be refused. It is unequal to itself, so the loop tests for it
    // with isnan and not by comparison.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct RealCase { const char* text; double value; };
    // The whole text has to be a decimal number. A sign, a missing digit on one side of the point
    // and an exponent are accepted; leading space, trailing letters, hexadecimal and the words
    // "nan" and "inf" are not.
    for (const auto& c : { RealCase { "48000", 48000.0 }, RealCase { "-6.5", -6.5 }, RealCase { "+.5", 0.5 },
                           RealCase { "2.5e3", 2500.0 }, RealCase { "1E-2", 0.01 }, RealCase { "7.", 7.0 },
                           RealCase { "12abc", nan }, RealCase { "abc", nan }, RealCase { "", nan },
                           RealCase { "nan", nan }, RealCase { "inf", nan }, RealCase { "0x10", nan },
                           RealCase { " 5", nan }, RealCase { "1e", nan }, RealCase { ".", nan }, RealCase { "-", nan } })
    {
        // A fresh object for each case, so that the text given back below can only come from this
        // reading.
        VhOptionTexts texts;
        const auto value = texts.real ("--level", c.text);
        if (std::isnan (c.value))
            EXPECT_TRUE (std::isnan (value)) << c.text << " read as " << value;
        else
            EXPECT_DOUBLE_EQ (value, c.value) << c.text;
        // The typed text is kept even when it could not be read as a number, and an empty one is
        // called "nothing". The 0.0 is the value to write if the option had not been typed.
        EXPECT_EQ (texts.given ("--level", 0.0), *c.text == 0 ? juce::String ("nothing") : juce::String (c.text));
    }
    // This is a well-formed number that is too large for a double. It becomes infinity and not
    // NaN, and is left to the range checks, which refuse an infinite sample rate below.
    EXPECT_TRUE (std::isinf (strictRealValue ("1e999")));

    // An int has no NaN, so its smallest value marks a refused text.
    constexpr int refused = std::numeric_limits<int>::min();
    struct IntCase { const char* text; int value; };
    // Whole numbers are read more strictly than real ones: "2.5e3" is refused although it equals
    // 2500. 2147483647 is the largest int, and one more is refused instead of wrapping round to a
    // negative number.
    for (const auto& c : { IntCase { "4096", 4096 }, IntCase { "+8", 8 }, IntCase { "-12", -12 },
                           IntCase { "2147483647", 2147483647 }, IntCase { "2.5e3", refused }, IntCase { "12abc", refused },
                           IntCase { "x12", refused }, IntCase { "", refused }, IntCase { "2147483648", refused },
                           IntCase { "99999999999999", refused } })
    {
        VhOptionTexts texts;
        EXPECT_EQ (texts.integer ("--runs", c.text), c.value) << c.text;
    }
}

TEST (BenchFrame, OptionRangesAndTheirSentences)
{
    // Holds no typed text, so a sentence built with it has to write out the value itself.
    const VhOptionTexts none;
    struct Case { const char* name; juce::String problem; bool ok; };
    // The limits of rate, size and level belong to the range. A tone has to stay strictly between
    // 0 and half the sample rate, so 24000 Hz is refused at 48000. 65535 lies inside the size
    // range but is one short of a power of two.
    const Case cases[] = {
        { "rate 48000", checkSampleRateOption (48000, none), true },
        { "rate 8000", checkSampleRateOption (8000, none), true },
        { "rate 768000", checkSampleRateOption (768000, none), true },
        { "rate 7999", checkSampleRateOption (7999, none), false },
        { "rate 768001", checkSampleRateOption (768001, none), false },
        { "rate inf", checkSampleRateOption (std::numeric_limits<double>::infinity(), none), false },
        { "fft 1024", checkFftSizeOption (1024, none), true },
        { "fft 1048576", checkFftSizeOption (1048576, none), true },
        { "fft 512", checkFftSizeOption (512, none), false },
        { "fft 65535", checkFftSizeOption (65535, none), false },
        { "fft 2097152", checkFftSizeOption (2097152, none), false },
        { "freq 23999.9 at 48000", checkToneFrequencyOption (23999.9, 48000, none), true },
        { "freq 24000 at 48000", checkToneFrequencyOption (24000, 48000, none), false },
        { "freq 0.001", checkToneFrequencyOption (0.001, 48000, none), true },
        { "freq 0", checkToneFrequencyOption (0, 48000, none), false },
        { "level -24", checkTestLevelOption (-24, none), true },
        { "level 0", checkTestLevelOption (0, none), true },
        { "level -24.01", checkTestLevelOption (-24.01, none), false },
        { "level 0.01", checkTestLevelOption (0.01, none), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.problem.isEmpty(), c.ok) << c.name << ": " << c.problem;

    // The sentence quotes what was typed; a value that was not typed is written in full.
    VhOptionTexts texts;
    // "3e4" is read as 30000, above the 22050 Hz that half of 44100 allows, and the sentence still
    // shows it as typed.
    const auto frequency = texts.real ("--freq", "3e4");
    EXPECT_EQ (checkToneFrequencyOption (frequency, 44100, texts),
               "--freq needs a tone frequency above 0 and below 22050 Hz (got 3e4)");
    // The text is no whole number, so the check receives the refusal marker. It fails the range,
    // and the typed text is quoted in place of the marker.
    EXPECT_EQ (checkFftSizeOption (texts.integer ("--fft", "2.5e3"), texts),
               "--fft needs a power of two between 1024 and 1048576 (got 2.5e3)");
    EXPECT_EQ (checkSampleRateOption (texts.real ("--sr", ""), texts),
               "--sr needs a sample rate between 8000 and 768000 Hz (got nothing)");
    // The option was never read here, so the sentence falls back to the number, where an empty
    // text would have given "nothing".
    EXPECT_EQ (checkSampleRateOption (0, none), "--sr needs a sample rate between 8000 and 768000 Hz (got 0)");
}

// Every "--param" with its value is collected in order through the table's row; one whose value is
// missing or is the next option is refused, never read as an assignment.
TEST (BenchFrame, ParamArgumentsInTheList)
{
    struct Record
    {
        juce::String path;
        juce::StringArray assignments;
    };
    // The rows for "--sr" and "--csv" drop their values. They are listed so that the reader knows
    // each of them takes one and does not mistake "44100" for something else.
    const VhOptionRow<Record> rows[] {
        vhParamRow<Record>,
        { VhSharedOptions::sampleRate, [] (Record&, const VhOptionValue&) {} },
        { { "--csv" }, [] (Record&, const VhOptionValue&) {} },
    };
    // One positional value is expected after the mode word, and it reaches the record as v[0].
    const VhModeArguments<Record> commandLine { "--bench", 1, "<path>", [] (Record& r, const juce::StringArray& v) { r.path = v[0]; },
                                                rows };

    struct Case { juce::StringArray args; juce::StringArray assignments; juce::String problem; };
    // Options may stand before the mode word. In the last case the missing value belongs to
    // "--csv", so the complaint names that option and not the "--param" found in its place.
    const Case cases[] = {
        { { "--bench", "x.vst3" }, {}, {} },
        { { "--bench", "x.vst3", "--param", "a=1", "--sr", "44100", "--param", "b=0" }, { "a=1", "b=0" }, {} },
        { { "--param", "a=1", "--bench", "x.vst3" }, { "a=1" }, {} },
        { { "--bench", "x.vst3", "--param" }, {}, "--param needs a value (got nothing)" },
        { { "--bench", "x.vst3", "--param", "--param", "c=0.5" }, {}, "--param needs a value (got --param)" },
        { { "--bench", "x.vst3", "--csv", "--param", "d=1" }, {}, "--csv needs a value (got --param)" },
    };
    for (const auto& c : cases)
    {
        Record record;
        EXPECT_EQ (commandLine.read (c.args, record), c.problem) << c.args.joinIntoString (" ");
        // The path is read even when an option is refused.
        EXPECT_EQ (record.path, "x.vst3") << c.args.joinIntoString (" ");
        // What a refused command line leaves in the assignments is not fixed by this test.
        if (c.problem.isEmpty())
        {
            EXPECT_EQ (record.assignments, c.assignments) << c.args.joinIntoString (" ");
        }
    }
}

TEST (BenchFrame, ParamAssignments)
{
    // Names match in any letter case, in full or in part, and an assignment without "=" sets 0.
    // Values outside 0..1 are clamped here, whereas text that is not a number is refused in the
    // next test.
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
        { "empty name selects the first", { "=0.5" }, 0, 0.5f, "set [0] Mix = 0.500\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioPluginFormatManager formats;
        VhPluginSlot slot (formats, 0);
        auto owned = std::make_unique<testfakes::FakePluginInstance> (
            "Fake", std::vector { knob ("Mix", 0.5f), knob ("3", 0.1f), knob ("Drive Amount", 0.1f), knob ("Output Trim", 0.1f) });
        // The reference is taken before the instance is moved into the slot. It stays valid
        // because the slot then owns the same object.
        auto& plugin = *owned;
        ASSERT_TRUE (slot.addInstance (std::move (owned), {}, {}, -1));
        // The values are noted before anything is applied, so that every parameter the case does
        // not name can be checked as untouched.
        std::vector<float> before;
        for (auto* p : plugin.getParameters())
            before.push_back (p->getValue());
        int blocks = 0;
        // Runs for each block sent through the plug-in: 512 silent samples a time, 50 times,
        // however many assignments there are.
        plugin.process = [&blocks] (juce::AudioBuffer<float>& buffer) {
            ++blocks;
            EXPECT_EQ (buffer.getNumSamples(), 512);
            EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
        };

        CaptureStdout out;
        EXPECT_EQ (applyParamArgs (slot, c.assignments), "");

        EXPECT_EQ (out.text(), c.output);
        EXPECT_EQ (blocks, 50) << "the plug-in settles on 50 silent blocks";
        for (auto* p : plugin.getParameters())
        {
            // The parameter's own index is used, as it is the one printed in brackets and stored
            // in changedIndex.
            const int i = p->getParameterIndex();
            EXPECT_FLOAT_EQ (p->getValue(), i == c.changedIndex ? c.value : before[(size_t) i]) << "parameter " << i;
        }
    }
}

TEST (BenchFrame, ParamAssignmentsItCannotSetSetNothing)
{
    struct Case { juce::StringArray assignments; juce::String problem; };
    // The range comes from the plug-in's three parameters, and Meter counts although it cannot be
    // set. "3=0.5" therefore fails here: no parameter has that name and index 3 is past the last.
    const juce::String names = "a parameter index between 0 and 2 or a parameter name, as --list-params shows them";
    const Case cases[] = {
        { { "Tone=1" }, "--param needs " + names + " (got Tone=1)" },
        { { "Mix=0.5", "Tone=1" }, "--param needs " + names + " (got Tone=1)" },
        { { "3=0.5" }, "--param needs " + names + " (got 3=0.5)" },
        { { "Mix=text" }, "--param needs a value from 0 to 1 after the name and \"=\" (got Mix=text)" },
        { { "Mix=nan" }, "--param needs a value from 0 to 1 after the name and \"=\" (got Mix=nan)" },
        { { "Mix=0.5abc" }, "--param needs a value from 0 to 1 after the name and \"=\" (got Mix=0.5abc)" },
        { { "Mix=" }, "--param needs a value from 0 to 1 after the name and \"=\" (got Mix=)" },
        { { "meter=0" }, "--param needs a parameter the host may change - [2] Meter is not automatable (got meter=0)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.assignments.joinIntoString (" "));
        juce::AudioPluginFormatManager formats;
        VhPluginSlot slot (formats, 0);
        // The knob is switched to not automatable before it is copied into the list; changing it
        // afterwards would not reach the plug-in.
        auto meter = knob ("Meter", 0.25f);
        meter.automatable = false;
        auto owned = std::make_unique<testfakes::FakePluginInstance> (
            "Fake", std::vector { knob ("Mix", 0.5f), knob ("Output Trim", 0.1f), meter });
        auto& plugin = *owned;
        ASSERT_TRUE (slot.addInstance (std::move (owned), {}, {}, -1));
        int blocks = 0;
        plugin.process = [&blocks] (juce::AudioBuffer<float>&) { ++blocks; };

        CaptureStdout out;
        // In the case of two assignments the first is valid on its own. Mix must still read 0.5
        // below, so all of them have to be checked before one is set.
        EXPECT_EQ (applyParamArgs (slot, c.assignments), c.problem);
        EXPECT_EQ (out.text(), "") << "nothing is set when one assignment cannot be";
        // Without a change there is nothing to settle, so no block is run.
        EXPECT_EQ (blocks, 0);
        EXPECT_FLOAT_EQ (plugin.getParameters()[0]->getValue(), 0.5f);
        EXPECT_FLOAT_EQ (plugin.getParameters()[2]->getValue(), 0.25f);
    }
}

TEST (BenchFrame, LoadRefusesNativeSourcesAndMissingFiles)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    struct Case { const char* path; juce::String error; };
    // The "native:" prefix is recognised in any letter case and is checked before the file system,
    // so its message does not mention a file. An empty path is treated like a missing file, with
    // nothing after the colon.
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
        // A refused load must leave the slot as empty as it was.
        EXPECT_EQ (slot.memberCount(), 0);
    }
}

TEST (BenchFrame, RelativePathAndParamsOnARealPlugin)
{
    const auto bundle = testplugins::zam ("ZamCompX2");
    ASSERT_TRUE (bundle.exists());
    // The working directory belongs to the whole process, so it is remembered here and put back
    // after the load.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (bundle.getParentDirectory().setAsCurrentWorkingDirectory());

    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::String error;
    // The result is kept and asserted only after the directory is restored. An assertion at this
    // point would return early and leave later tests in the wrong folder.
    const bool loaded = loadPluginArg (slot, "ZamCompX2.vst3", error);
    previous.setAsCurrentWorkingDirectory();
    ASSERT_TRUE (loaded) << error;
    EXPECT_FALSE (isWithoutAudioInput (slot));

    // A real plug-in has to be prepared before audio runs through it, and applying parameters
    // sends it blocks of up to this size.
    slot.prepare (48000.0, 512);
    CaptureStdout out;
    EXPECT_EQ (applyParamArgs (slot, { "ratio=1", "Knee=0.5" }), "");
    auto* plugin = slot.firstPlugin();
    juce::AudioProcessorParameter* ratio = nullptr;
    // The parameter is looked up by name, so the test does not depend on the plug-in's parameter
    // order; the expected output below uses the index found.
    for (auto* p : plugin->getParameters())
        if (p->getName (128) == "Ratio")
            ratio = p;
    ASSERT_NE (ratio, nullptr);
    EXPECT_FLOAT_EQ (ratio->getValue(), 1.0f);
    const auto text = juce::String (out.text());
    EXPECT_TRUE (text.startsWith ("set [" + juce::String (ratio->getParameterIndex()) + "] Ratio = "));
    EXPECT_TRUE (text.contains ("] Knee = "));
    // One line for each assignment; the final newline is trimmed so that it does not count as
    // another.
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
    // The detail is still empty, so the line ends after the headline, without a dangling " - ".
    printVerdictLine ("verdict:     ", v);
    v.detail = "THD 0.010 %";
    printVerdictLine ("verdict:     ", v);
    EXPECT_EQ (out.text(), "verdict:     Clean\nverdict:     Clean - THD 0.010 %\n");
    // A reading not taken is never printed as the marker's number.
    EXPECT_EQ (benchDbText (vhNotMeasured), "n/a");
    EXPECT_EQ (benchDbText (std::numeric_limits<double>::quiet_NaN()), "n/a");
    // -0.001 rounds to zero at two decimals, and the minus sign has to go with it.
    EXPECT_EQ (benchDbText (-0.001), "0.00 dB");
    EXPECT_EQ (dbTextOrNa (vhNotMeasured), "n/a");
    // This variant prints one decimal where benchDbText() prints two.
    EXPECT_EQ (dbTextOrNa (-12.34), "-12.3 dB");
}

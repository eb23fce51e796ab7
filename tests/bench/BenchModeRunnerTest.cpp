/*
 * Checks the order in which runBenchModeSteps works through a bench run: usage text, option
 * problem, loading of the slots, the instrument gate and the measurement, with preparing and
 * parameter assignments done before the measurement starts. The tests hand a slot plan to
 * runSteps, which captures standard output and passes in a callback that counts its calls and ends
 * with a code of its own. They then compare exit code, output and call count, or look into the
 * loaded slots while the callback runs.
 */
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchModeRunner.h"
#include "core/VhPluginSlot.h"
#include "support/CaptureStdout.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
const juce::String runnerEffect = testplugins::ours ("KeldaraTestEffect").getFullPathName();
const juce::String runnerInstrument = testplugins::ours ("KeldaraTestInstrument").getFullPathName();
const std::string instrumentLines =
    "plugin:   KeldaraTestInstrument (VST3)\n"
    "verdict:  not measured - an instrument has no audio input; --bench-software and --bench-checkup cover it\n";

// The exit code of the stand-in measurement, distinct from every code the runner itself ends with.
constexpr int measuredExitCode = 7;

// The call count is kept apart from the exit code, so a run that ended early cannot pass for a
// measured one.
struct Outcome
{
    int exitCode;
    std::string output;
    int measurements;
};

Outcome runSteps (const juce::String& usage, const VhBenchSlotPlan& plan, const juce::String& optionProblem,
                  const std::function<void (const VhBenchSlots&)>& inspect = {})
{
    int measurements = 0;
    // The capture has to exist before the steps run and live until its text is read in the return
    // statement, because the runner's messages and the callback's own line both end up in it.
    CaptureStdout out;
    const int exitCode = runBenchModeSteps (usage, plan, optionProblem, [&] (const VhBenchSlots& slots) {
        ++measurements;
        // Calling an empty std::function throws, so runs without an inspect function depend on
        // this check.
        if (inspect)
            inspect (slots);
        benchPrint ("measured\n");
        return measuredExitCode;
    });
    return { exitCode, out.text(), measurements };
}

// Gives the normalised value, which lies between 0 and 1, so -1 cannot be mistaken for a real
// setting. ADD_FAILURE is used because gtest's fatal assertions need a function that returns void.
float gainOf (VhPluginSlot& slot)
{
    for (auto* p : slot.firstPlugin()->getParameters())
        if (p->getName (128) == "Gain")
            return p->getValue();
    ADD_FAILURE() << "no Gain parameter";
    return -1.0f;
}
} // namespace

TEST (BenchModeRunner, EachStepCanEndTheRunInItsOrder)
{
    struct Case
    {
        const char* name;
        juce::String usage;
        VhBenchSlotPlan plan;
        juce::String optionProblem;
        int exitCode;
        std::string output;
    };
    // Several cases hold two problems at once, and the output shows which step came first. An
    // instrument in slot A with a missing file in slot B ends with "error B" and code 1, not with
    // the gate's text and code 0, so both slots load before the gate looks at them. With a single
    // path the loader's message carries no slot letter.
    const Case cases[] = {
        { "a missing path shows the usage before an option problem", "usage: KELDARA --x <path>",
          { .pluginPaths = { "" } }, "--sr is wrong", 1, "usage: KELDARA --x <path>\n" },
        { "without a usage text the loader names the missing path", "", { .pluginPaths = { "" } }, {}, 1,
          "error: File not found: \n" },
        { "an option problem comes before loading", "usage: KELDARA --x <path>",
          { .pluginPaths = { "/no/such.vst3" } }, "--sr is wrong", 1, "error: --sr is wrong\n" },
        { "one slot fails to load", "", { .pluginPaths = { "/no/such.vst3" } }, {}, 1,
          "error: File not found: /no/such.vst3\n" },
        { "slot A fails to load", "", { .pluginPaths = { "native:x", runnerEffect } }, {}, 1,
          "error A: native: sources are not available in this build\n" },
        { "every slot loads before the gate", "", { .pluginPaths = { runnerInstrument, "/no/such.vst3" } }, {}, 1,
          "error B: File not found: /no/such.vst3\n" },
        { "the gate looks at slot B too", "", { .pluginPaths = { runnerEffect, runnerInstrument } }, {}, 0, instrumentLines },
        { "without the gate an instrument is measured", "", { .pluginPaths = { runnerInstrument }, .instrumentGate = false },
          {}, measuredExitCode, "measured\n" },
        { "a measurement ends with its own exit code", "", { .pluginPaths = { runnerEffect, runnerEffect } }, {}, measuredExitCode,
          "measured\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto outcome = runSteps (c.usage, c.plan, c.optionProblem);
        EXPECT_EQ (outcome.exitCode, c.exitCode);
        EXPECT_EQ (outcome.output, c.output);
        // The expected count follows from the exit code: 7 means the callback ran once, while 0
        // and 1 mean the run ended before it.
        EXPECT_EQ (outcome.measurements, c.exitCode == measuredExitCode ? 1 : 0);
    }
}

TEST (BenchModeRunner, PreparesEverySlotAndSetsParamsOnSlotA)
{
    const VhBenchSlotPlan plan { .pluginPaths = { runnerEffect, runnerEffect }, .sampleRate = 44100.0, .blockSize = 1024,
                                 .paramAssignments = { "Gain=0.25" } };
    const auto outcome = runSteps ({}, plan, {}, [] (const VhBenchSlots& slots) {
        for (auto* slot : { &slots.a, &slots.b })
        {
            EXPECT_EQ (slot->firstPlugin()->getSampleRate(), 44100.0);
            EXPECT_EQ (slot->firstPlugin()->getBlockSize(), 1024);
        }
        EXPECT_FLOAT_EQ (gainOf (slots.a), 0.25f);
        EXPECT_NE (gainOf (slots.b), 0.25f) << "assignments go to slot A only";
    });
    EXPECT_EQ (outcome.measurements, 1);
    // The test effect lists Gain at index 2. Only the start and the end of the output are
    // compared, which leaves the format of the value open but still proves that the assignment is
    // reported before the measurement.
    EXPECT_TRUE (juce::String (outcome.output).startsWith ("set [2] Gain = ")) << outcome.output;
    EXPECT_TRUE (juce::String (outcome.output).endsWith ("\nmeasured\n")) << outcome.output;
}

TEST (BenchModeRunner, WithoutPreparingTheParamsStayAsLoaded)
{
    // Starts below any normalised value, so the last check also fails if the callback never runs.
    float loadedGain = -1.0f;
    const VhBenchSlotPlan plan { .pluginPaths = { runnerEffect }, .prepare = false, .paramAssignments = { "Gain=0.25" } };
    const auto outcome = runSteps ({}, plan, {}, [&] (const VhBenchSlots& slots) { loadedGain = gainOf (slots.a); });
    EXPECT_EQ (outcome.output, "measured\n");
    EXPECT_NE (loadedGain, 0.25f);
    EXPECT_GT (loadedGain, 0.0f) << "the plug-in's own default stands";
}


TEST (BenchModeRunner, WithoutPreparingThePluginIsNeverStarted)
{
    // A plug-in that was never prepared is never started either: the host runs no block through
    // it, so a block set to silence comes back as it was fed. A prepared one silences it.
    struct Case { bool prepare; float expected; };
    for (const auto& c : { Case { false, 1.0f }, Case { true, 0.0f } })
    {
        const VhBenchSlotPlan plan { .pluginPaths = { runnerEffect }, .prepare = c.prepare };
        float output = -1.0f;
        runSteps ({}, plan, {}, [&] (const VhBenchSlots& slots) {
            auto& plugin = *slots.a.firstPlugin();
            // A failed assertion here leaves the lambda, not the test. The output then stays at
            // -1, which matches neither expected value.
            ASSERT_TRUE (testplugins::setByText (plugin, "Mode", "Silence"));
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            for (int block = 0; block < 2; ++block)
            {
                // processBlock works in place, so the input has to be written again before the
                // second block.
                for (int channel = 0; channel < 2; ++channel)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, 512);
                plugin.processBlock (buffer, midi);
            }
            output = buffer.getSample (0, 511);
        });
        EXPECT_EQ (output, c.expected) << (c.prepare ? "prepared" : "not prepared");
    }
}

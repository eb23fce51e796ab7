/*
 * Drives VhSoftwareAnalyzer::runTests and checks how it picks tests from a bit mask, what it
 * reports on the way and what one failed test costs the others. Three of the tests put a
 * CountingFake into the fixture's slot, and runWithLog gathers the progress callbacks for them.
 * The last one loads a fixture bundle by behaviour word instead. The slot takes over the fake
 * through a unique_ptr, so the reference a test keeps holds only while the slot has the instance.
 */
#include "softwaretests/SoftwareTestPlugins.h"

#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

using softwarefixture::SoftwareRun;

namespace
{
/** A pass-through fake that counts how often it is asked for its state. */
struct CountingFake : testfakes::FakePluginInstance
{
    CountingFake() : FakePluginInstance ("Counting", { testfakes::knob ("Level", 0.3f) }) {}
    void getStateInformation (juce::MemoryBlock& block) override
    {
        // Counts calls on this instance only; copies from a factory count for themselves. One byte
        // is appended so that the state is not empty.
        ++stateReads;
        block.append ("x", 1);
    }
    int stateReads = 0;
};

// Holds the callbacks in the order they came. A step with an empty text is what the mask test
// takes as the announcement of a bit.
struct ProgressLog
{
    std::vector<std::pair<int, juce::String>> steps;
    std::vector<int> finished;
};

// The result passed in is the starting record. It is taken by value, filled in and returned, so
// the caller's own record stays as it was.
VhSoftwareResult runWithLog (VhPluginSlot& slot, const VhSoftwareAnalyzer::InstanceFactory& factory, int mask,
                             ProgressLog& log, VhSoftwareResult result = {}, VhSoftwareAnalyzer::Params params = {})
{
    VhSoftwareAnalyzer::runTests (
        slot, factory, params, mask, result, [&log] (int bit, const juce::String& step) { log.steps.push_back ({ bit, step }); },
        [&log] (int bit) { log.finished.push_back (bit); }, {});
    return result;
}

// Gives no instance, only a reason; that text turns up at the end of the testFailure entries
// checked below.
const VhSoftwareAnalyzer::InstanceFactory failingFactory = [] (juce::String& error) {
    error = "no licence";
    return std::unique_ptr<juce::AudioPluginInstance>();
};
} // namespace

// testFailure has its seven entries even when nothing ran, so it can still be indexed by test bit.
TEST_F (SoftwareRun, AnEmptySlotIsNotTested)
{
    VhSoftwareResult result;
    VhSoftwareAnalyzer::runTests (slot, failingFactory, {}, vhAllSoftwareTests, result, {}, {}, {});
    EXPECT_EQ (result.error, "no plugin loaded");
    EXPECT_EQ (result.testsRun, 0);
    EXPECT_EQ (result.testFailure.size(), 7);
}

// New bits are added to those already in testsRun: 124 is bits 2 to 6, and with 3 (bits 0 and 1)
// from before the result is 127. Bit 6 is the notes test, which an effect skips: it is marked in
// testsRun but neither announced nor finished, so mask 64 gives an empty list.
TEST_F (SoftwareRun, MasksChooseTheTestsAndEffectsSkipNotes)
{
    auto& fake = *new CountingFake();
    ASSERT_TRUE (slot.addInstance (std::unique_ptr<juce::AudioPluginInstance> (&fake), {}, "fake", -1));
    const auto factory = [] (juce::String&) -> std::unique_ptr<juce::AudioPluginInstance> { return std::make_unique<CountingFake>(); };

    // mask, testsRun before, testsRun after, bits announced and finished
    const struct { int mask; int before; int after; std::vector<int> bits; } cases[] = {
        { 1, 0, 1, { 0 } },
        { 64, 0, 64, {} },
        { 124, 3, 127, { 2, 3, 4, 5 } },
    };
    for (const auto& c : cases)
    {
        ProgressLog log;
        VhSoftwareResult before;
        before.testsRun = c.before;
        const auto result = runWithLog (slot, factory, c.mask, log, before);
        EXPECT_EQ (result.testsRun, c.after) << c.mask;
        EXPECT_EQ (log.finished, c.bits) << c.mask;
        std::vector<int> announced;
        for (const auto& [bit, step] : log.steps)
            if (step.isEmpty())
                announced.push_back (bit);
        EXPECT_EQ (announced, c.bits) << c.mask;
        EXPECT_FALSE (result.instrument);
        EXPECT_FALSE (result.rtTested);
        EXPECT_EQ (result.rtBlocks, 0);
        EXPECT_EQ (result.error, "");
        EXPECT_EQ (result.slot, 0);
        EXPECT_EQ (result.pluginName, "Counting");
    }
}

TEST_F (SoftwareRun, TheStateIsReadUnlessSkipped)
{
    auto& fake = *new CountingFake();
    ASSERT_TRUE (slot.addInstance (std::unique_ptr<juce::AudioPluginInstance> (&fake), {}, "fake", -1));
    for (const bool skip : { true, false })
    {
        // One instance serves both rounds, so the count starts afresh, which also drops reads made
        // while the slot took it in.
        fake.stateReads = 0;
        VhSoftwareAnalyzer::Params params;
        params.skipStateRead = skip;
        ProgressLog log;
        runWithLog (slot, failingFactory, 1, log, {}, params);
        EXPECT_EQ (fake.stateReads, skip ? 0 : 1);
    }
}

// Mask 7 asks for bits 0, 1 and 2. Bit 0 needs no second copy and passes; the other two each get
// their own failure text, still count as run and leave their tested flags false.
TEST_F (SoftwareRun, AFailingFactoryCostsOnlyItsTest)
{
    auto& fake = *new CountingFake();
    ASSERT_TRUE (slot.addInstance (std::unique_ptr<juce::AudioPluginInstance> (&fake), {}, "fake", -1));
    ProgressLog log;
    const auto result = runWithLog (slot, failingFactory, 7, log);
    EXPECT_EQ (result.testsRun, 7);
    EXPECT_EQ (result.testFailure[0], "");
    EXPECT_EQ (result.testFailure[1], "could not open a second copy: no licence");
    EXPECT_EQ (result.testFailure[2], "could not open a second copy: no licence");
    EXPECT_FALSE (result.freshTested);
    EXPECT_FALSE (result.instTested);
}

TEST_F (SoftwareRun, InstrumentFlags)
{
    // The clean synth repeats exactly; random phases differ sample by sample; the drone sounds
    // with the transport stopped; the transport-only voice starts once it runs.
    const struct { const char* behaviour; bool spectral, silent, withoutNotes, selfPlaying; } cases[] = {
        { "", false, false, false, false },
        { "random-phase", true, false, false, false },
        { "silence", false, true, false, false },
        { "drone", false, false, true, false },
        { "transport-only", false, false, false, true },
    };
    for (const auto& c : cases)
    {
        slot.clear();
        // Mask 0 runs no test, yet the flags are filled in, so they do not depend on which tests
        // are chosen.
        const auto result = run ("KeldaraTestSoftwareSynth", c.behaviour, 0);
        EXPECT_TRUE (result.instrument) << c.behaviour;
        EXPECT_EQ (result.spectralCompare, c.spectral) << c.behaviour;
        EXPECT_EQ (result.silentOutput, c.silent) << c.behaviour;
        EXPECT_EQ (result.soundsWithoutNotes, c.withoutNotes) << c.behaviour;
        EXPECT_EQ (result.selfPlaying, c.selfPlaying) << c.behaviour;
        EXPECT_EQ (result.testsRun, 0);
    }
}

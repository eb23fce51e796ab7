#include <gtest/gtest.h>

#include "analyzers/VhCurveAnalyzer.h"
#include "signal/VhHardwareRoundTrip.h"
#include "support/AuditionRig.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <cmath>

using testsupport::AuditionRig;
using testsupport::JackServer;

namespace
{
/** The program's JACK device with both inputs open, and a hardware insert on out 1/2, in 1/2. */
struct HardwareInsert : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (rig.server.isRunning());
        ASSERT_EQ (rig.engine->openDevice(), "");
        auto& devices = rig.engine->getDeviceManager();
        auto setup = devices.getAudioDeviceSetup();
        setup.inputDeviceName = setup.outputDeviceName;
        setup.useDefaultInputChannels = false;
        setup.inputChannels.clear();
        setup.inputChannels.setRange (0, 2, true);
        ASSERT_EQ (devices.setAudioDeviceSetup (setup, true), "");
        insert = std::make_unique<VhHardwareProcessor> (devices, 0, 0);
    }

    // The insert may stand in a slot: it goes before the device manager it streams through.
    void TearDown() override
    {
        insert.reset();
        rig.slots.getSlot (0)->clear();
    }

    /** The loop cable between the program's own ports. */
    static ::testing::AssertionResult plugCable()
    {
        for (const char* pair : { "1", "2" })
            if (! testsupport::jackConnect (juce::String ("KELDARA:out_") + pair, juce::String ("KELDARA:in_") + pair))
                return ::testing::AssertionFailure() << "jack_connect failed for pair " << pair;
        return ::testing::AssertionSuccess();
    }

    AuditionRig rig;
    std::unique_ptr<VhHardwareProcessor> insert;
    const std::function<bool()> never = [] { return false; };
};
} // namespace

TEST_F (HardwareInsert, TheRoundTripIsAStableWholeNumberOfPeriodsAndTheLatencyAddsTheLead)
{
    ASSERT_TRUE (plugCable());
    std::vector<int> trips;
    for (int run = 0; run < 3; ++run)
    {
        const auto trip = measureHardwareRoundTrip (*insert, never);
        EXPECT_EQ (trip.error, "");
        trips.push_back (trip.samples);
        // The audio comes back behind the lead of silence queued ahead of the run as well.
        EXPECT_EQ (insert->getLatencySamples(), trip.samples + VhHardwareProcessor::preRollFrames);
    }
    // JACK hands a port's output to an input whole periods later, at least one: the round trip
    // is the cable's alone, without the insert's lead.
    EXPECT_GE (trips[0], JackServer::period);
    EXPECT_LT (trips[0], VhHardwareProcessor::preRollFrames) << "the lead is not part of the round trip";
    EXPECT_EQ (trips[0] % JackServer::period, 0) << trips[0];
    EXPECT_EQ (trips[1], trips[0]);
    EXPECT_EQ (trips[2], trips[0]);
}

// The lead of silence keeps the device fed while the renderer takes a block back and makes the
// next. A pause longer than the lead lets the device play everything out mid-run: the gear hears
// a gap and the echo no longer lines up with what was sent, so the run ends with an error instead
// of a misaligned result, whether the pause comes between blocks or inside the probe.
TEST_F (HardwareInsert, APauseLongerThanTheLeadEndsTheRunWithAnError)
{
    ASSERT_TRUE (plugCable());
    const int leadMs = (int) std::ceil (1000.0 * VhHardwareProcessor::preRollFrames / 48000.0);
    const auto ranDry = juce::String ("the stream to the hardware ran dry (a pause longer than its lead of ")
                        + juce::String (VhHardwareProcessor::preRollFrames) + " frames), so what came back would not line up";

    insert->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < 8; ++b)
    {
        block.clear();
        block.setSample (0, 0, 0.5f);
        insert->processBlock (block, midi);
    }
    EXPECT_EQ (insert->getError(), "") << "blocks back to back keep the stream whole";
    juce::Thread::sleep (leadMs + 300);
    block.clear();
    block.setSample (0, 0, 0.5f);
    insert->processBlock (block, midi);
    EXPECT_EQ (insert->getError(), ranDry);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (insert->giveUpCount(), 0) << "it did not wait for the device";

    // Inside the probe: its cancel test is polled between blocks, and one poll stalls the run.
    std::atomic<int> polls { 0 };
    const auto trip = measureHardwareRoundTrip (*insert, [&] {
        if (++polls == 200)
            juce::Thread::sleep (leadMs + 300);
        return false;
    });
    EXPECT_GT (polls.load(), 200);
    EXPECT_EQ (trip.samples, -1);
    EXPECT_EQ (trip.error, ranDry);
    EXPECT_EQ (insert->getLatencySamples(), 0);

    // A new run starts whole again.
    const auto again = measureHardwareRoundTrip (*insert, never);
    EXPECT_EQ (again.error, "");
    EXPECT_GE (again.samples, JackServer::period);
}

TEST_F (HardwareInsert, ThroughACableTheResponseIsFlatAndAlignedWithTheRoundTrip)
{
    ASSERT_TRUE (plugCable());
    auto& slot = *rig.slots.getSlot (0);
    auto* processor = insert.get();
    slot.setSingleInstance (std::move (insert), 48000.0);
    int trip = -1;
    {
        const VhPluginSlot::Access access (slot);
        trip = measureHardwareRoundTrip (*processor, never).samples;
    }
    ASSERT_GT (trip, 0);

    VhCurveAnalyzer::Params params;
    const auto result = VhCurveAnalyzer::run (slot, params, nullptr, {});
    ASSERT_EQ (result.error, "");
    ASSERT_FALSE (result.db.empty());

    for (size_t i = 0; i < result.db.size(); ++i)
    {
        if (result.hz[i] >= 20.0f && result.hz[i] <= 20000.0f)
        {
            ASSERT_NEAR (result.db[i], 0.0, 0.01) << result.hz[i] << " Hz";
        }
    }
    EXPECT_NEAR (result.measuredLatency, trip + VhHardwareProcessor::preRollFrames, 0.5);
    EXPECT_EQ (processor->getError(), "");
}

TEST_F (HardwareInsert, WithoutAnEchoTheProbeFindsNoRoundTrip)
{
    // No cable: the inputs hear silence.
    EXPECT_EQ (measureHardwareRoundTrip (*insert, never).samples, -1);
    EXPECT_EQ (insert->getLatencySamples(), 0);

    // Noise of its own on the inputs: nothing correlates with the probe.
    testsupport::JackRecorder noise (1);
    ASSERT_TRUE (noise.feedProgram());
    EXPECT_EQ (measureHardwareRoundTrip (*insert, never).samples, -1);
    EXPECT_EQ (insert->getLatencySamples(), 0);
}

TEST_F (HardwareInsert, AStoppedServerEndsTheProbeAtOnceWithTheReason)
{
    ASSERT_TRUE (plugCable());
    rig.server.stop();
    auto* device = rig.engine->getDeviceManager().getCurrentAudioDevice();
    ASSERT_TRUE (testsupport::waitUntil ("the device to notice", [&] { return device == nullptr || ! device->isPlaying(); }));

    const auto trip = measureHardwareRoundTrip (*insert, never);
    EXPECT_EQ (trip.samples, -1);
    EXPECT_EQ (trip.error, "no audio device is running");
    EXPECT_EQ (insert->giveUpCount(), 0) << "it waited for a device that was gone";
}

TEST_F (HardwareInsert, AStalledServerCostsOneDeadlinePerRun)
{
    ASSERT_TRUE (plugCable());
    insert->setGiveUpMs (300);
    insert->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < 40; ++b)
    {
        if (b == 10)
            rig.server.pause();
        block.clear();
        block.setSample (0, 0, 0.5f);
        insert->processBlock (block, midi);
    }
    EXPECT_EQ (insert->giveUpCount(), 1);
    EXPECT_EQ (insert->getError(), "no audio came back from the hardware");

    // A new run starts with a clean slate, and a cancel ends a probe long before its deadline.
    insert->setGiveUpMs (10000 * 60);
    std::atomic<int> polls { 0 };
    const auto trip = measureHardwareRoundTrip (*insert, [&] { return ++polls > 50; });
    EXPECT_EQ (trip.samples, -1);
    EXPECT_EQ (trip.error, "aborted");
    EXPECT_EQ (insert->giveUpCount(), 0);
    rig.server.resume();
}

TEST_F (HardwareInsert, AMonoBlockLeavesOnBothOutputsAndTakesTheFirstInput)
{
    // The cable runs to in_1 only; in_2 hears silence.
    ASSERT_TRUE (testsupport::jackConnect ("KELDARA:out_1", "KELDARA:in_1"));
    testsupport::JackRecorder recorder (16384);
    ASSERT_TRUE (recorder.listenToProgram());

    insert->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (1, 512);
    juce::MidiBuffer midi;
    // The insert's lead of silence leaves first; the blocks behind it carry the signal.
    const int leadBlocks = VhHardwareProcessor::preRollFrames / 512;
    for (int b = 0; b < leadBlocks + 64; ++b)
    {
        if (b == leadBlocks)
            recorder.record (16384);
        for (int i = 0; i < 512; ++i)
            block.setSample (0, i, 0.25f);
        insert->processBlock (block, midi);
    }
    EXPECT_EQ (block.getSample (0, 511), 0.25f) << "the block came back from in_1 alone";
    EXPECT_EQ (insert->getError(), "");

    ASSERT_TRUE (recorder.waitForRecording());
    const auto left = recorder.left(), right = recorder.right();
    EXPECT_EQ (left, right);
    EXPECT_EQ (testsupport::peakFrom (left), 0.25f);
}

TEST (HardwareInsertName, NamesBothPairs)
{
    juce::AudioDeviceManager devices;
    struct Case
    {
        int outputPair, inputPair;
        const char* name;
    };
    const Case cases[] = {
        { 0, 1, "Hardware  out 1/2  in 3/4" },
        { 1, 0, "Hardware  out 3/4  in 1/2" },
    };
    for (const auto& c : cases)
    {
        VhHardwareProcessor insert (devices, c.outputPair, c.inputPair);
        EXPECT_EQ (insert.getName(), c.name);
        juce::PluginDescription description;
        insert.fillInPluginDescription (description);
        EXPECT_EQ (description.name, c.name);
        EXPECT_EQ (description.pluginFormatName, "Hardware");
        EXPECT_EQ (description.numInputChannels, 2);
        EXPECT_EQ (description.numOutputChannels, 2);
    }
}

TEST (HardwareInsertName, WithoutADeviceBlocksComeBackSilentAtOnce)
{
    juce::AudioDeviceManager devices;
    VhHardwareProcessor insert (devices, 0, 1);
    insert.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    block.applyGain (0.0f);
    block.setSample (0, 3, 0.5f);
    insert.processBlock (block, midi);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (insert.getError(), "no audio device is running");
    EXPECT_EQ (insert.giveUpCount(), 0);
}

TEST_F (HardwareInsert, StoppingTheListeningKeepsTheDeviceForTheInsert)
{
    ASSERT_TRUE (plugCable());
    ASSERT_EQ (rig.engine->startMonitor ({}, 0.0, 0.0), "");
    rig.engine->stop();
    EXPECT_FALSE (rig.engine->isPlaying());
    ASSERT_NE (rig.engine->getDeviceManager().getCurrentAudioDevice(), nullptr);

    const auto trip = measureHardwareRoundTrip (*insert, never);
    EXPECT_EQ (trip.error, "");
    EXPECT_GT (trip.samples, 0);
}

/*
 * Runs estimateLatency on the output of real plugins, to see that it finds delays and polarity
 * outside synthetic signals. Each test loads a plugin into the fixture's slot, renders quiet noise
 * through it and compares the estimate with a delay that was set or that the slot reports. The
 * order matters: parameters are set after loading, and load() waits for the claimed latency before
 * anything is rendered.
 */
#include <gtest/gtest.h>

#include "core/VhSlotManager.h"
#include "signal/VhChannelMode.h"
#include "signal/VhLatencyEstimate.h"
#include "signal/VhSlotRender.h"
#include "support/BandLimitedDelay.h"
#include "support/RenderSettings.h"
#include "support/TestPlugins.h"

#include <cmath>
#include <random>

namespace
{
constexpr int stimulusLength = 16384;
// The render is 16384 + 4096 = 20480 samples long, so a transform of 65536 leaves ample zero
// padding and delayed output does not wrap round.
constexpr int transformSize = 65536;

/** Quiet white noise: below every threshold, so a limiter passes it unchanged but delayed. */
std::vector<double> quietNoise()
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> dist (-0.05, 0.05);
    std::vector<double> x (stimulusLength);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

struct RealLatencyFixture : ::testing::Test
{
    VhSlotManager manager;
    // The slot is a reference obtained from the manager, so manager must be declared first:
    // members are initialised in order of declaration.
    VhPluginSlot& slot = *manager.getSlot (0);

    // A failing ASSERT leaves only this function, not the test that called it, so the test body
    // still runs on after a failed load.
    void load (const juce::File& bundle, std::initializer_list<std::pair<const char*, const char*>> values = {})
    {
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (bundle.getFullPathName(), error, -1)) << error;
        for (const auto& [name, text] : values)
            ASSERT_TRUE (testplugins::setByText (*slot.members()[0].instance, name, text)) << name;
        ASSERT_TRUE (testplugins::waitForClaimedLatency (*slot.members()[0].instance));
    }

    // The render runs 4096 samples past the stimulus, so the end of the noise still comes out of a
    // plugin that delays by up to that much. Errors use EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::vector<double> render (const std::vector<double>& stimulus)
    {
        VhSlotRender r (slot, false, testsupport::sampleRate, 512);
        std::vector<double> out;
        juce::String error;
        EXPECT_TRUE (r.renderVector (stimulus, stimulusLength + 4096, 512, VhChannelMode::left, out, error,
                                     nullptr, 0.0f, 1.0f, {})) << error;
        return out;
    }
};
} // namespace

TEST_F (RealLatencyFixture, FindsTheDelaysOfOurDelayEffect)
{
    // Our effect delays by whole samples; shifting the reference by a fraction of a sample makes
    // the delay between reference and output fractional.
    struct Case { int delay; double referenceShift; };
    for (const Case& c : { Case { 0, 0.0 }, Case { 257, 0.0 }, Case { 1000, 0.0 }, Case { 257, 0.5 }, Case { 1000, 0.3 } })
    {
        slot.clear();
        // The temporary String behind toRawUTF8() lives until the whole call has ended, so the
        // pointer stays valid while load() uses it.
        load (testplugins::ours ("KeldaraTestEffect"), { { "Mode", "Delay" }, { "Delay", juce::String (c.delay).toRawUTF8() } });
        const auto stimulus = quietNoise();
        const auto response = render (stimulus);
        const auto reference = c.referenceShift == 0.0 ? stimulus : testsignals::bandLimitedDelay (stimulus, transformSize, c.referenceShift);
        // Delaying the reference brings it closer to the output: a delay of 257 against a
        // reference 0.5 late leaves 256.5.
        const double expected = c.delay - c.referenceShift;

        const auto e = estimateLatency (reference, response, transformSize, 8192, testsupport::sampleRate);
        EXPECT_NEAR (e.delaySamples, expected, 0.02) << c.delay << " - " << c.referenceShift;
        EXPECT_NEAR (e.correlationDelay, expected, 0.5) << c.delay << " - " << c.referenceShift;
        EXPECT_TRUE (e.consistent);
        EXPECT_FALSE (e.inverted);
    }
}

TEST_F (RealLatencyFixture, FindsTheLimiterLookahead)
{
    load (testplugins::zam ("ZaMaximX2"));
    // Pins the latency the slot reports first, so that the 480 below is the plugin's own claim and
    // not just a measured number.
    ASSERT_EQ (slot.getLatencySamples(), 480);
    const auto stimulus = quietNoise();
    const auto e = estimateLatency (stimulus, render (stimulus), transformSize, 8192, testsupport::sampleRate);
    EXPECT_NEAR (e.delaySamples, 480.0, 0.05);
    EXPECT_NEAR (e.correlationDelay, 480.0, 0.05);
    EXPECT_GT (e.correlation, 0.99);
    EXPECT_TRUE (e.consistent);
    EXPECT_FALSE (e.inverted);
}

TEST_F (RealLatencyFixture, FlagsOurPolarityInverter)
{
    load (testplugins::ours ("KeldaraTestEffect"), { { "Mode", "Invert" } });
    const auto stimulus = quietNoise();
    const auto e = estimateLatency (stimulus, render (stimulus), transformSize, 8192, testsupport::sampleRate);
    EXPECT_TRUE (e.inverted);
    EXPECT_TRUE (e.phaseMeasured);
    EXPECT_NEAR (std::abs (e.lowPhaseDegrees), 180.0, 1.0);
    // Inversion alone must not be mistaken for a delay, although it turns the phase by 180
    // degrees.
    EXPECT_NEAR (e.delaySamples, 0.0, 0.02);
    EXPECT_NEAR (e.correlation, 1.0, 1e-6);
}

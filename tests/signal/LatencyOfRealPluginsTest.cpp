#include <gtest/gtest.h>

#include "signal/VhLatencyEstimate.h"
#include "support/TestPlugins.h"

#include <random>

namespace
{
// Plays the stimulus (then silence) through the plug-in on both channels, keeps the left output.
std::vector<double> playThrough (juce::AudioPluginInstance& plugin, const std::vector<double>& stimulus, int length)
{
    const int block = 512;
    plugin.reset();
    juce::AudioBuffer<float> buffer (juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), block);
    juce::MidiBuffer midi;
    std::vector<double> out;
    for (int start = 0; start < length; start += block)
    {
        buffer.clear();
        for (int i = 0; i < block; ++i)
        {
            const size_t index = (size_t) (start + i);
            const float x = index < stimulus.size() ? (float) stimulus[index] : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        plugin.processBlock (buffer, midi);
        midi.clear();
        for (int i = 0; i < block && (int) out.size() < length; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    return out;
}
} // namespace

TEST (LatencyOfRealPlugins, LimiterDelaysByItsReportedLookahead)
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::zam ("ZaMaximX2"), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    // Quiet white noise stays below the limiter's threshold: the output is the delayed input.
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> dist (-0.05, 0.05);
    std::vector<double> stimulus (16384);
    for (auto& v : stimulus)
        v = dist (rng);

    const auto response = playThrough (*plugin, stimulus, 16384 + 2048);
    const auto e = estimateLatency (stimulus, response, 65536, 8192, 48000.0);
    EXPECT_NEAR (e.delaySamples, 480.0, 0.05);
    EXPECT_NEAR (e.correlationDelay, 480.0, 0.05);
    EXPECT_GT (e.correlation, 0.99);
    EXPECT_TRUE (e.consistent);
    EXPECT_FALSE (e.inverted);
}

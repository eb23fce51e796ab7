// Our reverb test plug-in against its definition: white noise under the envelope
// 10^(-3 t / T60), starting Pre-Delay after the input with its largest sample, unit energy,
// and Mix a plain crossfade between the input and that tail.

#include <gtest/gtest.h>

#include "core/VhPluginType.h"
#include "support/ProcessBlocks.h"
#include "support/RenderSettings.h"
#include "support/TestPlugins.h"

#include <cmath>

namespace
{
constexpr int responseLength = 96000; // two seconds: the 0.5 s tail is far below -120 dB by then

/** A unit impulse on both channels at sample 0. */
template <typename Sample>
juce::AudioBuffer<Sample> unitImpulse()
{
    juce::AudioBuffer<Sample> x (2, responseLength);
    x.clear();
    x.setSample (0, 0, 1);
    x.setSample (1, 0, 1);
    return x;
}

/** Settings take hold at the next preparation. */
void prepareWith (juce::AudioPluginInstance& plugin, std::initializer_list<std::pair<const char*, const char*>> settings,
                  juce::AudioProcessor::ProcessingPrecision precision = juce::AudioProcessor::doublePrecision)
{
    for (const auto& [name, text] : settings)
        ASSERT_TRUE (testplugins::setByText (plugin, name, text)) << name;
    plugin.releaseResources();
    plugin.setProcessingPrecision (precision);
    plugin.prepareToPlay (testsupport::sampleRate, 512);
}

double energy (const juce::AudioBuffer<double>& y, int channel, int from, int to)
{
    double total = 0.0;
    for (int i = from; i < to; ++i)
        total += y.getSample (channel, i) * y.getSample (channel, i);
    return total;
}
} // namespace

TEST (TestReverbFixture, ResponseIsNoiseUnderTheExactEnvelope)
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours ("KeldaraTestReverb"), testsupport::sampleRate, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (detectPluginType (*plugin), VhPluginType::ReverbDelay);
    EXPECT_TRUE (plugin->supportsDoublePrecisionProcessing());

    const double t60 = 0.5;
    const int preDelay = 480; // 10 ms
    prepareWith (*plugin, { { "T60", "0.5" }, { "Pre-Delay", "10" }, { "Mix", "100" } });
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 0.01 + 2.0 * t60) << "to -120 dB";
    const auto y = processblocks::run (*plugin, unitImpulse<double>(), 512);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch));
        EXPECT_EQ (energy (y, ch, 0, preDelay), 0.0) << "nothing before the pre-delay";
        const double first = std::abs (y.getSample (ch, preDelay));
        EXPECT_GT (first, 0.0);
        for (int i = preDelay + 1; i < responseLength; ++i)
            ASSERT_LT (std::abs (y.getSample (ch, i)), first) << "the onset is the largest sample, at " << i;
        EXPECT_NEAR (energy (y, ch, 0, responseLength), 1.0, 1e-9) << "unit energy";

        // 100 ms windows fall 60 dB per T60 (noise makes a window's energy wobble a little).
        const int window = 4800;
        const double startDb = 10.0 * std::log10 (energy (y, ch, preDelay, preDelay + window));
        for (int w = 1; w < 8; ++w)
        {
            const int from = preDelay + w * window;
            const double fall = startDb - 10.0 * std::log10 (energy (y, ch, from, from + window));
            EXPECT_NEAR (fall, 60.0 * w * 0.1 / t60, 0.5) << "window " << w;
        }
    }

    // Independent noise per channel.
    double cross = 0.0;
    for (int i = preDelay + 1; i < responseLength; ++i)
        cross += y.getSample (0, i) * y.getSample (1, i);
    EXPECT_LT (std::abs (cross), 0.05);

    // Single precision renders the same response, rounded.
    prepareWith (*plugin, {}, juce::AudioProcessor::singlePrecision);
    const auto single = processblocks::run (*plugin, unitImpulse<float>(), 512);
    for (int i = 0; i < responseLength; i += 7)
        ASSERT_NEAR ((double) single.getSample (0, i), y.getSample (0, i), 1e-7) << i;
}

TEST (TestReverbFixture, MixCrossfadesAndLatencyIsOnlyReported)
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours ("KeldaraTestReverb"), testsupport::sampleRate, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    const auto x = processblocks::noise<double> (responseLength);

    prepareWith (*plugin, { { "T60", "0.3" }, { "Mix", "100" } });
    const auto wet = processblocks::run (*plugin, x, 512);
    prepareWith (*plugin, { { "Mix", "0" }, { "Latency", "480" } });
    ASSERT_TRUE (testplugins::waitForClaimedLatency (*plugin));
    EXPECT_EQ (plugin->getLatencySamples(), 480);
    const auto dry = processblocks::run (*plugin, x, 512);
    prepareWith (*plugin, { { "Mix", "25" } });
    const auto mixed = processblocks::run (*plugin, x, 512);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < responseLength; ++i)
        {
            ASSERT_EQ (dry.getSample (ch, i), x.getSample (ch, i)) << "Mix 0 % passes the input, undelayed";
            ASSERT_NEAR (mixed.getSample (ch, i), 0.75 * x.getSample (ch, i) + 0.25 * wet.getSample (ch, i), 1e-12);
        }
}

// Checks our compressor test plug-in against the compressor formula it claims, through JUCE's
// VST3 hosting: steady levels, makeup, the sidechain as detector, and the name read as a type.

#include <gtest/gtest.h>

#include "core/VhPluginType.h"
#include "support/RenderSettings.h"
#include "support/TestPlugins.h"

#include <cmath>

namespace
{
// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. A failed
// load therefore returns null, and the tests check the pointer again before using it.
std::unique_ptr<juce::AudioPluginInstance> loadComp()
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours ("KeldaraTestComp"), testsupport::sampleRate, testsupport::blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

// A failed assertion leaves only this helper: the test is marked as failed but carries on with the
// controls as they are.
void set (juce::AudioProcessor& plugin, std::initializer_list<std::pair<const char*, const char*>> settings)
{
    for (const auto& [name, text] : settings)
        ASSERT_TRUE (testplugins::setByText (plugin, name, text)) << name << " = " << text;
}

/** Plays one second of a 1 kHz sine (main at mainDb, sidechain channels at sideDb) and returns
    the output's peak over the last 100 ms, in dBFS. */
double steadyOutputDb (juce::AudioPluginInstance& plugin, double mainDb, double sideDb = -200.0)
{
    // processBlock works in place, so the buffer needs the larger of the two channel counts.
    // Channels from index 2 up are the sidechain, and the default of -200 dB makes them
    // practically silent.
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, testsupport::blockSize);
    juce::MidiBuffer midi;
    const double main = std::pow (10.0, mainDb / 20.0), side = std::pow (10.0, sideDb / 20.0);
    double peak = 0.0;
    const int total = (int) testsupport::sampleRate;
    for (int start = 0; start < total; start += testsupport::blockSize)
    {
        for (int i = 0; i < testsupport::blockSize; ++i)
        {
            // The phase runs on from the block's start, so the tone has no jumps at block borders
            // that would disturb the detector.
            const double s = std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (start + i) / testsupport::sampleRate);
            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, i, (float) ((c < 2 ? main : side) * s));
        }
        plugin.processBlock (buffer, midi);
        // Only the last 4800 samples count, 100 ms at 48 kHz, so that attack and release have
        // settled by then.
        for (int i = 0; i < testsupport::blockSize; ++i)
            if (start + i >= total - 4800)
                peak = std::max (peak, (double) std::abs (buffer.getSample (0, i)));
    }
    return 20.0 * std::log10 (peak);
}
} // namespace

TEST (TestCompressorFixture, SteadyLevelsFollowTheCompressorFormula)
{
    auto plugin = loadComp();
    ASSERT_NE (plugin, nullptr);

    // threshold -20, ratio 4: above the threshold the output rises 1 dB per 4 dB; a 6 dB knee
    // reduces by (x + 3)^2 * 0.75 / 12 within 3 dB of the threshold.
    struct Case { const char* knee; const char* makeup; double inDb; double expectedOutDb; };
    // With the 6 dB knee, -18 in gives (-18 + 20 + 3)^2 = 25, times 0.75 / 12 = 1.56 dB of
    // reduction, so -19.56 out. The knee spans -23 to -17: -23 is its lower end and passes
    // unchanged, while -14 lies beyond it and follows the plain ratio to -18.5.
    const Case cases[] = {
        { "0", "0", -40.0, -40.0 },
        { "0", "0", -20.0, -20.0 },
        { "0", "0", -8.0, -20.0 + 12.0 / 4.0 },
        { "0", "3", -30.0, -27.0 },
        { "0", "3", 0.0, -20.0 + 5.0 + 3.0 },
        { "6", "0", -20.0, -20.0 - 9.0 * 0.75 / 12.0 },
        { "6", "0", -18.0, -18.0 - 25.0 * 0.75 / 12.0 },
        { "6", "0", -23.0, -23.0 },
        { "6", "0", -14.0, -20.0 + 6.0 / 4.0 },
    };
    for (const auto& c : cases)
    {
        set (*plugin, { { "Threshold", "-20" }, { "Ratio", "4" }, { "Knee", c.knee }, { "Makeup", c.makeup },
                        { "Attack", "1" }, { "Release", "10" } });
        // Starts each case from a fresh state, so gain reduction left by a louder case does not
        // reach the next one.
        plugin->reset();
        EXPECT_NEAR (steadyOutputDb (*plugin, c.inDb), c.expectedOutDb, 0.01)
            << "knee " << c.knee << ", makeup " << c.makeup << ", in " << c.inDb;
    }
}

TEST (TestCompressorFixture, SidechainDrivesTheGainWhenSelected)
{
    auto plugin = loadComp();
    ASSERT_NE (plugin, nullptr);
    set (*plugin, { { "Threshold", "-20" }, { "Ratio", "4" }, { "Attack", "1" }, { "Release", "10" } });

    for (const auto& sidechain : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        // The bus layout may change only while the plug-in is released, and it must be prepared
        // again before it processes. Input bus 1 is the sidechain, tried in stereo and in mono.
        plugin->releaseResources();
        auto layout = plugin->getBusesLayout();
        ASSERT_EQ (layout.inputBuses.size(), 2);
        layout.inputBuses.getReference (1) = sidechain;
        ASSERT_TRUE (plugin->setBusesLayout (layout)) << sidechain.getDescription();
        plugin->prepareToPlay (testsupport::sampleRate, testsupport::blockSize);

        // Sidechain at -8 dBFS is 12 dB over: a quiet main tone loses 12 * (1 - 1/4) = 9 dB.
        set (*plugin, { { "Detector", "Sidechain" } });
        EXPECT_NEAR (steadyOutputDb (*plugin, -40.0, -8.0), -49.0, 0.01) << sidechain.getDescription();
        // With the levels swapped, the sidechain stays under the threshold and the main tone
        // passes unchanged. Were the main tone its own detector, 12 dB over at 4:1 would bring it
        // down to -17.
        EXPECT_NEAR (steadyOutputDb (*plugin, -8.0, -40.0), -8.0, 0.01) << "a loud main is not the detector";

        // The same levels as in the first check, which came out at -49 with the sidechain as
        // detector, so only the switch can explain the difference.
        set (*plugin, { { "Detector", "Main" } });
        EXPECT_NEAR (steadyOutputDb (*plugin, -40.0, -8.0), -40.0, 0.01) << "the sidechain is ignored";
    }
}

TEST (TestCompressorFixture, DriftMovesTheThresholdAtEveryPreparation)
{
    auto plugin = loadComp();
    ASSERT_NE (plugin, nullptr);
    // At 100:1 the output is 0.99 times the threshold plus 0.01 times the input in dB, so a
    // threshold 2 dB higher raises it by 1.98 dB. The two runs differ only in the reset between
    // them.
    set (*plugin, { { "Threshold", "-20" }, { "Ratio", "100" }, { "Attack", "0" }, { "Release", "1" }, { "Drift", "2" } });

    plugin->reset();
    const double first = steadyOutputDb (*plugin, -4.0);
    plugin->reset();
    const double second = steadyOutputDb (*plugin, -4.0);
    EXPECT_NEAR (second - first, 2.0 * 0.99, 0.01) << "at 100:1 the output follows the threshold";
}

TEST (TestCompressorFixture, NameAndControlsReadAsACompressor)
{
    auto plugin = loadComp();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (detectPluginType (*plugin), VhPluginType::Compressor);
}

TEST (TestCompressorFixture, MixAddsTheDelayedWetPathToTheDryInput)
{
    auto plugin = loadComp();
    ASSERT_NE (plugin, nullptr);

    // Below the threshold the wet path is the input times the makeup; Wet Delay 1 ms = 48 samples.
    struct Case { const char* mix; const char* delay; double wetShare; int delaySamples; };
    // The wet share is Mix / 100 and the delay is 48 samples per millisecond, so 0.5 ms gives 24.
    // The first case checks the wet path alone, and the last shows that a delay set at Mix 0
    // leaves the dry signal undelayed.
    const Case cases[] = { { "100", "0", 1.0, 0 }, { "50", "1", 0.5, 48 }, { "25", "0.5", 0.25, 24 }, { "0", "1", 0.0, 48 } };
    for (const auto& c : cases)
    {
        // The noise stays within 0.05 of zero, about -26 dBFS, far below the threshold of 0. The
        // compressor then applies no reduction and the sum can be predicted exactly.
        set (*plugin, { { "Threshold", "0" }, { "Makeup", "6" }, { "Mix", c.mix }, { "Wet Delay", c.delay } });
        plugin->reset();
        const double makeup = std::pow (10.0, 6.0 / 20.0);

        juce::AudioBuffer<float> buffer (2, testsupport::blockSize);
        juce::MidiBuffer midi;
        // Noise shows a wrong delay at once, where a 1 kHz sine would repeat after exactly 48
        // samples and hide a missing one. The fixed seed gives the same noise in each case.
        juce::Random random (7);
        std::vector<double> input;
        double worst = 0.0;
        for (int start = 0; start < 4 * testsupport::blockSize; start += testsupport::blockSize)
        {
            for (int i = 0; i < testsupport::blockSize; ++i)
            {
                // The whole input is kept, since the delayed sample can lie in an earlier block
                // and the buffer is overwritten by processing.
                input.push_back (0.1 * (random.nextDouble() - 0.5));
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, (float) input.back());
            }
            plugin->processBlock (buffer, midi);
            for (int i = 0; i < testsupport::blockSize; ++i)
            {
                const auto n = (size_t) (start + i);
                // Until the delay has filled, the wet path is silent: with 48 samples, n = 47
                // expects dry signal only and n = 48 brings in the first input sample.
                const double delayed = n >= (size_t) c.delaySamples ? input[n - (size_t) c.delaySamples] : 0.0;
                // For Mix 25 this is 0.25 * 1.995 times the delayed input plus 0.75 times the
                // current one; the makeup applies to the wet part only.
                const double expected = c.wetShare * makeup * delayed + (1.0 - c.wetShare) * input[n];
                worst = std::max (worst, std::abs (buffer.getSample (1, i) - expected));
            }
        }
        EXPECT_LT (worst, 1.0e-6) << "Mix " << c.mix << ", Wet Delay " << c.delay;
    }
}

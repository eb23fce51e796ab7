// Loads each of our VST3 test plug-ins through JUCE's VST3 hosting and checks one known
// behaviour per mode against its formula, so that a broken fixture is caught before any
// measurement relies on it.

#include <gtest/gtest.h>

#include "support/HostContract.h"
#include "support/RenderSettings.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <numbers>

namespace
{
using Signal = std::vector<std::vector<double>>; // [channel][sample]
using Settings = std::vector<std::pair<juce::String, juce::String>>;

// Selects the sample type of a render: single for float buffers, twice for double buffers. The
// plug-in has to be prepared for the same precision before it is rendered.
enum class Precision
{
    single,
    twice
};

// Returns null when loading fails, with a non-fatal failure recorded, so callers assert the
// pointer before they use it.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& name, Precision precision = Precision::single)
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours (name), testsupport::sampleRate, testsupport::blockSize, error);
    EXPECT_NE (plugin, nullptr) << name << ": " << error;
    if (plugin != nullptr && precision == Precision::twice)
    {
        // The precision may only change while the plug-in is unprepared, and the new preparation
        // makes it take effect. Without this order a double buffer would reach a plug-in set up
        // for floats.
        plugin->releaseResources();
        plugin->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        plugin->prepareToPlay (testsupport::sampleRate, testsupport::blockSize);
    }
    return plugin;
}

// Applies the pairs in the order given. A failed ASSERT leaves only this function: the test is
// marked as failed but goes on with the remaining settings unapplied.
void applySettings (juce::AudioProcessor& plugin, const Settings& settings)
{
    for (const auto& [name, text] : settings)
        ASSERT_TRUE (testplugins::setByText (plugin, name, text)) << name << " = " << text;
}

// The fallback text names the missing parameter, so the failed comparison in the caller explains
// itself.
juce::String parameterText (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter->getCurrentValueAsText();
    return "(no parameter " + name + ")";
}

// A value the plug-in changes itself may reach the host only after processBlock has returned, so
// this waits for it. The text is read again afterwards, and the caller compares what is really
// there.
juce::String parameterTextOnceItReads (juce::AudioProcessor& plugin, const juce::String& name, const juce::String& wanted)
{
    testsupport::waitUntil (name.toStdString() + " to read " + wanted.toStdString(),
                            [&] { return parameterText (plugin, name) == wanted; });
    return parameterText (plugin, name);
}

// The same wait for latency, which can also change on the host's side some time after the block
// that caused it.
int latencyOnceItReads (juce::AudioProcessor& plugin, int wanted)
{
    testsupport::waitUntil ("a latency of " + std::to_string (wanted), [&] { return plugin.getLatencySamples() == wanted; });
    return plugin.getLatencySamples();
}

/** Plays input (one vector per input channel, may be empty for an instrument) through the
    plug-in in blocks, with MIDI events at absolute sample positions; returns every output channel. */
template <typename Sample>
Signal renderSignal (juce::AudioPluginInstance& plugin, const Signal& input, int numSamples,
               const juce::MidiBuffer& midi = {}, int block = testsupport::blockSize)
{
    // The counts are the plug-in's totals over its buses, so one function serves mono, stereo,
    // four outputs and an instrument without inputs.
    const int inputs = plugin.getTotalNumInputChannels();
    const int outputs = plugin.getTotalNumOutputChannels();
    Signal output ((size_t) outputs, std::vector<double> ((size_t) numSamples));

    for (int start = 0; start < numSamples; start += block)
    {
        // The last block is shortened to what remains. A block size above the prepared one is
        // passed on unchanged, which the test of oversized blocks relies on.
        const int n = juce::jmin (block, numSamples - start);
        // processBlock reads its input from and writes its output to the same buffer, so it needs
        // the larger of the two counts: 2 channels for 0 in and 2 out, 4 for 2 in and 4 out.
        juce::AudioBuffer<Sample> buffer (juce::jmax (inputs, outputs), n);
        // Channels that receive no input below must hold silence, not uninitialised memory.
        buffer.clear();
        // Stops at the channels the caller supplied, so an empty input plays silence instead of
        // reading out of range.
        for (int c = 0; c < juce::jmin (inputs, (int) input.size()); ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, (Sample) input[(size_t) c][(size_t) (start + i)]);

        juce::MidiBuffer blockMidi;
        // Takes the events in [start, start + n) and shifts them to block-relative positions. With
        // blocks of 512, an event at sample 700 lands in the second block at position 188.
        blockMidi.addEvents (midi, start, n, -start);
        plugin.processBlock (buffer, blockMidi);

        for (int c = 0; c < outputs; ++c)
            for (int i = 0; i < n; ++i)
                output[(size_t) c][(size_t) (start + i)] = (double) buffer.getSample (c, i);
    }
    return output;
}

// Picks the buffer type at run time. It does not prepare the plug-in, so the precision passed must
// match the one last prepared.
Signal renderIn (Precision precision, juce::AudioPluginInstance& plugin, const Signal& input, int numSamples)
{
    return precision == Precision::twice ? renderSignal<double> (plugin, input, numSamples)
                                         : renderSignal<float> (plugin, input, numSamples);
}

/** Left: a 1 kHz sine at 0.9 for 1024 samples, then a DC step of 0.5. Right: a 300 Hz sine at
    0.3. Every value is exactly representable in single precision, so both precisions see the
    same input. */
Signal testSignal (int numSamples)
{
    Signal s (2, std::vector<double> ((size_t) numSamples));
    for (int n = 0; n < numSamples; ++n)
    {
        // The sine's 0.9 exceeds the -6 dB clip level of about 0.501 while the step of 0.5 stays
        // just under it, so the hard-clip case sees both clipped and untouched samples.
        s[0][(size_t) n] = n < 1024 ? (double) (float) (0.9 * std::sin (2.0 * std::numbers::pi * 1000.0 * n / testsupport::sampleRate)) : 0.5;
        s[1][(size_t) n] = (double) (float) (0.3 * std::sin (2.0 * std::numbers::pi * 300.0 * n / testsupport::sampleRate));
    }
    return s;
}

// Amplitude, not power: -6 dB gives about 0.501 and -20 dB gives 0.1.
double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}

// The vector b must be at least as long as a, and a must not be empty, since the mean would then
// be 0 / 0.
double rmsDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt (sum / (double) a.size());
}

// The first delay samples are zero and the last ones drop off the end, so the result lines up
// index by index with an output of the same length. A delay beyond the length gives all zeros.
std::vector<double> delayedSameLength (const std::vector<double>& x, int delay)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t n = (size_t) delay; n < x.size(); ++n)
        y[n] = x[n - (size_t) delay];
    return y;
}

using Expectation = std::function<double (const Signal& in, int channel, int n)>;

// One mode with the settings that select it and its formula. The formula gets the whole input and
// not just one sample, because delays and echoes look back. The label becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct ModeCase
{
    const char* label;
    Settings settings;
    Expectation expected;
    // Passed to setNonRealtime before the preparation. The two Offline Gain cases differ in this
    // flag alone: the gain applies when it is set and the input passes unchanged when it is not.
    bool offline = false;
};

// For the modes that leave the signal as it is, including the two that only cost time.
double sameAsInput (const Signal& in, int c, int n) { return in[(size_t) c][(size_t) n]; }

std::vector<ModeCase> modeCases()
{
    // Settings not listed in a case keep the defaults of a freshly loaded plug-in, so a case names
    // only what its formula depends on.
    return {
        { "Wire", { { "Mode", "Wire" } }, sameAsInput },
        { "Gain", { { "Mode", "Gain" }, { "Gain", "-6" } },
          [] (const Signal& in, int c, int n) { return in[(size_t) c][(size_t) n] * dbToGain (-6.0); } },
        { "Invert", { { "Mode", "Invert" } },
          [] (const Signal& in, int c, int n) { return -in[(size_t) c][(size_t) n]; } },
        { "InvertRight", { { "Mode", "Invert Right" } },
          [] (const Signal& in, int c, int n) { return (c == 1 ? -1.0 : 1.0) * in[(size_t) c][(size_t) n]; } },
        { "Delay", { { "Mode", "Delay" }, { "Delay", "100" }, { "Latency", "64" } },
          [] (const Signal& in, int c, int n) { return n < 100 ? 0.0 : in[(size_t) c][(size_t) (n - 100)]; } },
        { "Polynomial", { { "Mode", "Polynomial" }, { "A1", "0.5" }, { "A2", "0.25" }, { "A3", "-0.125" } },
          [] (const Signal& in, int c, int n)
          {
              const double x = in[(size_t) c][(size_t) n];
              // On the 0.5 step this is 0.25 + 0.0625 - 0.015625 = 0.296875. The three terms have
              // different sizes, so a swapped or missing coefficient shows.
              return 0.5 * x + 0.25 * x * x - 0.125 * x * x * x;
          } },
        { "HardClip", { { "Mode", "Hard Clip" }, { "Clip Level", "-6" } },
          [] (const Signal& in, int c, int n)
          { return juce::jlimit (-dbToGain (-6.0), dbToGain (-6.0), in[(size_t) c][(size_t) n]); } },
        { "DcOffset", { { "Mode", "DC Offset" }, { "DC Offset", "0.25" } },
          [] (const Signal& in, int c, int n) { return in[(size_t) c][(size_t) n] + 0.25; } },
        { "Silence", { { "Mode", "Silence" } }, [] (const Signal&, int, int) { return 0.0; } },
        { "LeftToBoth", { { "Mode", "Left To Both" } },
          [] (const Signal& in, int, int n) { return in[0][(size_t) n]; } },
        { "RightGain", { { "Mode", "Right Gain" }, { "Gain", "-6" }, { "Right Gain", "3" } },
          [] (const Signal& in, int c, int n) { return in[(size_t) c][(size_t) n] * dbToGain (c == 1 ? 3.0 : -6.0); } },
        { "FadeIn", { { "Mode", "Fade In" }, { "Fade Seconds", "0.01" } },
          [] (const Signal& in, int c, int n)
          { return in[(size_t) c][(size_t) n] * juce::jmin (1.0, (n / testsupport::sampleRate) / 0.01); } },
        { "LfoGain", { { "Mode", "LFO Gain" }, { "LFO Rate", "5" }, { "LFO Depth", "6" } },
          [] (const Signal& in, int c, int n)
          { return in[(size_t) c][(size_t) n] * dbToGain (6.0 * std::sin (2.0 * std::numbers::pi * 5.0 * (n / testsupport::sampleRate))); } },
        { "Unsteady", { { "Mode", "Unsteady" } },
          [] (const Signal& in, int c, int n)
          { return in[(size_t) c][(size_t) n] * dbToGain (3.0 * std::sin (2.0 * std::numbers::pi * 0.3 * (n / testsupport::sampleRate))); } },
        { "OfflineGainInRealTime", { { "Mode", "Offline Gain" }, { "Gain", "-6" } }, sameAsInput },
        { "OfflineGainOffline", { { "Mode", "Offline Gain" }, { "Gain", "-6" } },
          [] (const Signal& in, int c, int n) { return in[(size_t) c][(size_t) n] * dbToGain (-6.0); }, true },
        { "Echo", { { "Mode", "Echo" }, { "Echo Delay", "100" }, { "Echo Feedback", "0.5" } },
          [] (const Signal& in, int c, int n)
          {
              // y[n] = x[n] + 0.5 y[n - 100], i.e. the sum of x[n - 100 k] / 2^k
              double y = 0.0;
              // Stops before the index turns negative, as there is no input before sample 0. For n
              // = 250 the sum is x[250] + x[150] / 2 + x[50] / 4.
              for (int k = 0; n - 100 * k >= 0; ++k)
                  y += in[(size_t) c][(size_t) (n - 100 * k)] * std::pow (0.5, k);
              return y;
          } },
        { "FixedCost", { { "Mode", "Fixed Cost" }, { "Block Cost", "10" } }, sameAsInput },
        { "ExpensiveSilence", { { "Mode", "Expensive Silence" }, { "Silence Cost", "10" } }, sameAsInput },
    };
}

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo (const ModeCase& mode, std::ostream* os) { *os << mode.label; }
void PrintTo (Precision precision, std::ostream* os) { *os << (precision == Precision::twice ? "double" : "float"); }

// Carries no state of its own: every case loads a fresh plug-in, so no setting or history passes
// from one mode to the next.
class EffectModes : public ::testing::TestWithParam<std::tuple<ModeCase, Precision>>
{
};

TEST_P (EffectModes, OutputFollowsTheFormula)
{
    const auto& [mode, precision] = GetParam();
    constexpr int length = 4 * testsupport::blockSize;
    const auto input = testSignal (length);

    juce::String error;
    // Loaded directly and not through loadPlugin, because the offline flag and the precision are
    // both set between one release and one preparation.
    auto plugin = testplugins::load (testplugins::ours ("KeldaraTestEffect"), testsupport::sampleRate, testsupport::blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    // Both host settings below are made while the plug-in is released, and prepareToPlay then
    // starts it with them. The mode's own parameters follow after the preparation and are in force
    // from the first rendered sample.
    plugin->releaseResources();
    plugin->setNonRealtime (mode.offline);
    plugin->setProcessingPrecision (precision == Precision::twice ? juce::AudioProcessor::doublePrecision
                                                                  : juce::AudioProcessor::singlePrecision);
    plugin->prepareToPlay (testsupport::sampleRate, testsupport::blockSize);
    applySettings (*plugin, mode.settings);

    const auto output = renderIn (precision, *plugin, input, length);
    // Near 1.0 neighbouring floats are about 1.2e-7 apart, so 2e-7 allows less than two steps. The
    // double tolerance is far below float resolution, so a plug-in that computed in floats
    // internally would fail it.
    const double tolerance = precision == Precision::twice ? 1.0e-12 : 2.0e-7;

    // Fatal, because the loops below index two output channels.
    ASSERT_EQ (output.size(), 2u);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < length; ++n)
        {
            const double expected = mode.expected (input, c, n);
            // Relative above 1 and absolute below it: an expected 1.5 allows 3e-7 in floats, while
            // values near zero keep the full 2e-7.
            ASSERT_NEAR (output[(size_t) c][(size_t) n], expected, tolerance * juce::jmax (1.0, std::abs (expected)))
                << "channel " << c << ", sample " << n;
        }
}

// Builds names such as GainFloat and GainDouble. GoogleTest accepts only letters, digits and
// underscores here and needs each name to be unique.
std::string modeCaseName (const ::testing::TestParamInfo<EffectModes::ParamType>& info)
{
    return std::string (std::get<0> (info.param).label)
           + (std::get<1> (info.param) == Precision::twice ? "Double" : "Float");
}

// Combine pairs every mode with both precisions, so a new entry in modeCases gets its float and
// double tests without further code.
INSTANTIATE_TEST_SUITE_P (TestPluginFixtures, EffectModes,
                          ::testing::Combine (::testing::ValuesIn (modeCases()),
                                              ::testing::Values (Precision::single, Precision::twice)),
                          modeCaseName);

// All channels get the impulse at the same sample. The position must be below length, as it is
// used as an index unchecked.
Signal impulseSignal (int channels, int length, int at = 0)
{
    Signal s ((size_t) channels, std::vector<double> ((size_t) length, 0.0));
    for (auto& channel : s)
        channel[(size_t) at] = 1.0;
    return s;
}

// Compares with exact zero, so it finds an arrival time only where the silence before it is truly
// zero. An all-zero signal gives -1, which equals no expected delay.
int firstNonZero (const std::vector<double>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0)
            return (int) i;
    return -1;
}

TEST (TestPluginFixtures, DelayAndReportedLatencyAreIndependent)
{
    struct Case { int delay; int latency; };
    // honest, under-reported, over-reported, and the three pairs the honesty checks use
    const Case cases[] = { { 100, 100 }, { 100, 64 }, { 100, 200 }, { 1000, 1000 }, { 65500, 65500 }, { 0, 0 } };

    // A new instance for each pair, so neither a delay line nor a reported latency is left over
    // from the previous one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("delay ") + juce::String (c.delay) + ", latency " + juce::String (c.latency));
        auto plugin = loadPlugin ("KeldaraTestEffect");
        ASSERT_NE (plugin, nullptr);
        applySettings (*plugin, { { "Mode", "Delay" }, { "Delay", juce::String (c.delay) }, { "Latency", juce::String (c.latency) } });

        // Two blocks more than the delay, so the impulse still falls inside the output: for 65500
        // samples the render is 66524 long.
        const int length = c.delay + 2 * testsupport::blockSize;
        const auto output = renderSignal<float> (*plugin, impulseSignal (2, length), length);

        // The position is measured from the audio alone, so it must follow the Delay setting
        // whatever latency the plug-in claims.
        EXPECT_EQ (firstNonZero (output[0]), c.delay);
        EXPECT_EQ (firstNonZero (output[1]), c.delay);
        EXPECT_EQ (output[0][(size_t) c.delay], 1.0);
        // The new latency travels to the host apart from the audio, hence the wait. After the
        // fresh preparation below it is read at once.
        EXPECT_EQ (latencyOnceItReads (*plugin, c.latency), c.latency);

        // A fresh preparation asks the plug-in again and gets the same answer.
        plugin->releaseResources();
        plugin->prepareToPlay (testsupport::sampleRate, testsupport::blockSize);
        EXPECT_EQ (plugin->getLatencySamples(), c.latency);
    }
}

TEST (TestPluginFixtures, ADelayRaisedMidRunReadsTheHistoryInEitherPrecision)
{
    // One instance prepared in turn for floats, doubles and floats again, each time played with no
    // delay, then with the delay raised: from the next block on, every output sample is the gained
    // input of exactly that many samples before, or silence before the first sample played since
    // the preparation. Played for longer than the longest delay's history, the line has wrapped;
    // played for less, the raised delay reaches back past the preparation. The input is a ramp
    // whose every sample differs (exact in either precision), so a read one sample off or one
    // left from an earlier preparation shows.
    constexpr int longestDelay = 131072;
    // The stretch checked after the raise. In the case that played less than the delay, 1024
    // samples of silence come first and 1024 of the ramp follow, so the crossover is inside it.
    const int after = 4 * testsupport::blockSize;
    struct Case { int played; int delay; };
    // With blocks of 512 the cases play 132608 samples twice and then 130048, against a longest
    // delay of 131072. The second case reads the oldest sample the longest delay can ask for.
    const Case cases[] = { { longestDelay + 3 * testsupport::blockSize, 1000 },
                           { longestDelay + 3 * testsupport::blockSize, longestDelay },
                           { longestDelay - 2 * testsupport::blockSize, longestDelay } };
    Signal ramp (2, std::vector<double> ((size_t) (longestDelay + 3 * testsupport::blockSize + after)));
    // The numerators stay below 2^24 and the divisor is 2^18, so each value is exact even in
    // float. The + 1 keeps the first sample apart from silence, and the offset of 1000 keeps the
    // channels apart.
    for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < ramp[c].size(); ++n)
            ramp[c][n] = (double) (n + 1 + 1000 * c) / 262144.0;
    // Copies the samples from to from + length of both channels. The range must lie inside the
    // ramp, whose length is the longest played stretch plus after.
    const auto part = [&] (int from, int length)
    {
        Signal samples (2);
        for (size_t c = 0; c < 2; ++c)
            samples[c].assign (ramp[c].begin() + from, ramp[c].begin() + from + length);
        return samples;
    };

    auto plugin = loadPlugin ("KeldaraTestEffect");
    ASSERT_NE (plugin, nullptr);
    // Returning to floats at the end shows whether the double run in between left anything behind
    // in the same instance.
    for (const auto precision : { Precision::single, Precision::twice, Precision::single })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (precision == Precision::twice ? "double" : "float") + ", played "
                          + juce::String (c.played) + ", delay " + juce::String (c.delay));
            // The preparation is what ends the old history: the expected silence below depends on
            // it, because the instance has already played earlier cases.
            plugin->releaseResources();
            plugin->setProcessingPrecision (precision == Precision::twice ? juce::AudioProcessor::doublePrecision
                                                                          : juce::AudioProcessor::singlePrecision);
            plugin->prepareToPlay (testsupport::sampleRate, testsupport::blockSize);
            applySettings (*plugin, { { "Mode", "Gain" }, { "Gain", "-6" }, { "Delay", "0" } });
            // The output is not needed. This run only fills the history that the raised delay
            // reads from.
            renderIn (precision, *plugin, part (0, c.played), c.played);
            // Only the delay changes. Mode and Gain keep their values, and nothing is prepared
            // again, since that would discard the history under test.
            applySettings (*plugin, { { "Delay", juce::String (c.delay) } });
            const auto output = renderIn (precision, *plugin, part (c.played, after), after);

            const double tolerance = precision == Precision::twice ? 1.0e-12 : 2.0e-7;
            for (size_t channel = 0; channel < 2; ++channel)
                for (int n = 0; n < after; ++n)
                {
                    // The position on the ramp that should be heard now. In the third case this is
                    // 130048 + n - 131072 = n - 1024: negative and thus silent up to n = 1023,
                    // then ramp sample 0 at n = 1024.
                    const int from = c.played + n - c.delay;
                    const double expected = from < 0 ? 0.0 : ramp[channel][(size_t) from] * dbToGain (-6.0);
                    ASSERT_NEAR (output[channel][(size_t) n], expected, tolerance) << "channel " << channel << ", sample " << n;
                }
        }
    }
}

TEST (TestPluginFixtures, LatencyChangesAfterTheFirstBlock)
{
    auto plugin = loadPlugin ("KeldaraTestEffect");
    ASSERT_NE (plugin, nullptr);
    // The settings are made before the new preparation, so that the preparation reports the first
    // latency and a single block can bring the second.
    applySettings (*plugin, { { "Mode", "Delay" }, { "Delay", "300" }, { "Latency", "100" }, { "Latency After First Block", "300" } });
    plugin->releaseResources();
    plugin->prepareToPlay (testsupport::sampleRate, testsupport::blockSize);
    EXPECT_EQ (plugin->getLatencySamples(), 100);

    // One block is enough to trigger the change; its audio is not examined.
    renderSignal<float> (*plugin, impulseSignal (2, testsupport::blockSize), testsupport::blockSize);
    // The host hears of the change outside the render call, so the value is waited for instead of
    // read once.
    EXPECT_EQ (latencyOnceItReads (*plugin, 300), 300);
}

TEST (TestPluginFixtures, NaNFromTheTriggerBlockOn)
{
    for (auto precision : { Precision::single, Precision::twice })
    {
        auto plugin = loadPlugin ("KeldaraTestEffect", precision);
        ASSERT_NE (plugin, nullptr);
        // Blocks are counted from zero: with trigger block 3, blocks 0 to 2 are clean and NaN
        // starts at sample 3 * 512 = 1536.
        applySettings (*plugin, { { "Mode", "NaN" }, { "Trigger Block", "3" } });

        const auto input = testSignal (5 * testsupport::blockSize);
        const auto output = renderIn (precision, *plugin, input, 5 * testsupport::blockSize);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 5 * testsupport::blockSize; ++n)
            {
                // Exact equality before the trigger, since the mode must not touch the signal
                // until then. After it only isnan works, because NaN compares unequal even to
                // itself.
                if (n < 3 * testsupport::blockSize)
                    ASSERT_EQ (output[(size_t) c][(size_t) n], input[(size_t) c][(size_t) n]) << n;
                else
                    ASSERT_TRUE (std::isnan (output[(size_t) c][(size_t) n])) << n;
            }
    }
}

TEST (TestPluginFixtures, NoiseHasItsLevelAndOnlyTheRandomKindChangesBetweenRuns)
{
    constexpr int length = 48000;
    const auto input = testSignal (length);
    const double expectedRms = dbToGain (-20.0);

    struct Case { const char* mode; bool repeatable; };
    for (const auto& c : { Case { "Noise", true }, Case { "Random Noise", false } })
    {
        SCOPED_TRACE (c.mode);
        Signal runs[2];
        // Each run has its own instance, so a repeatable generator begins at the same point both
        // times. Two renders of one instance would simply continue the sequence.
        for (auto& run : runs)
        {
            auto plugin = loadPlugin ("KeldaraTestEffect");
            ASSERT_NE (plugin, nullptr);
            applySettings (*plugin, { { "Mode", c.mode }, { "Noise Level", "-20" } });
            run = renderSignal<float> (*plugin, input, length);
        }

        for (int channel = 0; channel < 2; ++channel)
        {
            // The mode adds noise to its input, so the difference from the input is the noise
            // alone. At -20 dB its RMS is 0.1, accepted within 0.002.
            EXPECT_NEAR (rmsDifference (runs[0][(size_t) channel], input[(size_t) channel]), expectedRms, 0.02 * expectedRms);
            // Compares every sample of the two runs for exact equality, and expects the outcome
            // the mode promises: equal for the fixed noise, different for the random one.
            EXPECT_EQ (runs[0][(size_t) channel] == runs[1][(size_t) channel], c.repeatable);
        }
        EXPECT_NE (runs[0][0], runs[0][1]) << "the channels carry independent noise";
    }
}

TEST (TestPluginFixtures, BypassModes)
{
    struct Case { const char* bypassMode; int shift; double gain; };
    // Clean keeps the 100 samples of delay at unity gain, Uncompensated drops the delay, and Dirty
    // keeps it but is 1 dB low, a factor of about 0.891.
    const Case cases[] = { { "Clean", 100, 1.0 }, { "Uncompensated", 0, 1.0 }, { "Dirty", 100, dbToGain (-1.0) } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bypassMode);
        auto plugin = loadPlugin ("KeldaraTestEffect");
        ASSERT_NE (plugin, nullptr);
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);
        EXPECT_EQ (bypass->getName (64), "Bypass");

        // The -20 dB gain marks the processed path: a bypass that did not engage would come out at
        // a tenth of the expected level.
        applySettings (*plugin, { { "Mode", "Gain" }, { "Gain", "-20" }, { "Delay", "100" }, { "Latency", "100" },
                          { "Bypass Mode", c.bypassMode } });
        // Parameter values are normalised, so 1.0 switches the bypass on. It is set before the
        // first block, so the whole output is the bypassed signal.
        bypass->setValueNotifyingHost (1.0f);

        const auto input = testSignal (4 * testsupport::blockSize);
        const auto output = renderSignal<float> (*plugin, input, 4 * testsupport::blockSize);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto expected = delayedSameLength (input[(size_t) channel], c.shift);
            for (size_t n = 0; n < expected.size(); ++n)
                ASSERT_NEAR (output[(size_t) channel][n], expected[n] * c.gain, 2.0e-7) << n;
        }
    }
}

TEST (TestPluginFixtures, ABlockLargerThanPreparedIsFlagged)
{
    auto plugin = loadPlugin ("KeldaraTestEffect");
    ASSERT_NE (plugin, nullptr);
    const auto input = testSignal (4 * testsupport::blockSize);

    // Blocks of exactly the prepared size come first, to show that the largest permitted block
    // raises no violation and that the default settings pass the input through unchanged.
    const auto good = renderSignal<float> (*plugin, input, 2 * testsupport::blockSize);
    EXPECT_EQ (good[0], std::vector<double> (input[0].begin(), input[0].begin() + 2 * testsupport::blockSize));
    EXPECT_EQ (hostcontract::violations (*plugin), 0);

    // One sample more than prepared: JUCE's VST3 wrapper copies the block into buffers of the
    // prepared size plus a little slack, so a larger overrun would corrupt memory before the
    // plug-in could see it.
    const auto bad = renderSignal<float> (*plugin, input, testsupport::blockSize + 1, {}, testsupport::blockSize + 1);
    // A block of the permitted size again, to learn whether the broken state persists.
    const auto after = renderSignal<float> (*plugin, input, testsupport::blockSize);

    EXPECT_TRUE (std::isnan (bad[0][0]));
    EXPECT_TRUE (std::isnan (after[1][testsupport::blockSize - 1])) << "the plug-in stays broken until prepared again";
    // The plug-in raises this counter itself, so the host's copy is waited for. One oversized
    // block counts once, and the correct block after it adds nothing.
    EXPECT_EQ (parameterTextOnceItReads (*plugin, "Contract Violations", "1"), "1");

    // Only a release and a new preparation end the broken state. One sample then suffices as
    // proof, since the NaN output would fail any comparison.
    plugin->releaseResources();
    plugin->prepareToPlay (testsupport::sampleRate, testsupport::blockSize);
    const auto healed = renderSignal<float> (*plugin, input, testsupport::blockSize);
    EXPECT_EQ (healed[0][10], input[0][10]);
}

TEST (TestPluginFixtures, FlavoursShowTheirLayoutAndPrecision)
{
    struct Case { const char* name; int inputs; int outputs; bool instrument; bool doublePrecision; };
    // Only the instrument has no inputs, and only KeldaraTestSingle declines double precision.
    // Other tests pick their flavour by these properties.
    const Case cases[] = {
        { "KeldaraTestEffect", 2, 2, false, true },
        { "KeldaraTestMono", 1, 1, false, true },
        { "KeldaraTestInstrument", 0, 2, true, true },
        { "KeldaraTestQuad", 2, 4, false, true },
        { "KeldaraTestSingle", 2, 2, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = loadPlugin (c.name);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getName(), c.name);
        EXPECT_EQ (plugin->getTotalNumInputChannels(), c.inputs);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), c.outputs);
        EXPECT_EQ (plugin->getPluginDescription().isInstrument, c.instrument);
        // Accepting MIDI and being an instrument go together in these flavours, so one column
        // serves both checks.
        EXPECT_EQ (plugin->acceptsMidi(), c.instrument);
        EXPECT_EQ (plugin->supportsDoublePrecisionProcessing(), c.doublePrecision);
    }
}

TEST (TestPluginFixtures, MonoAndQuadProcessEveryChannel)
{
    const auto input = testSignal (2 * testsupport::blockSize);

    auto mono = loadPlugin ("KeldaraTestMono");
    ASSERT_NE (mono, nullptr);
    applySettings (*mono, { { "Mode", "Gain" }, { "Gain", "-6" } });
    // The right channel of the test signal serves as the mono input. It is a plain sine without
    // the step.
    const auto monoOut = renderSignal<float> (*mono, { input[1] }, 2 * testsupport::blockSize);
    for (size_t n = 0; n < monoOut[0].size(); ++n)
        ASSERT_NEAR (monoOut[0][n], input[1][n] * dbToGain (-6.0), 2.0e-7) << n;

    // The second output pair repeats the first.
    auto quad = loadPlugin ("KeldaraTestQuad");
    ASSERT_NE (quad, nullptr);
    applySettings (*quad, { { "Mode", "Invert Right" } });
    const auto quadOut = renderSignal<float> (*quad, input, 2 * testsupport::blockSize);
    for (size_t n = 0; n < quadOut[0].size(); ++n)
    {
        // Changing a sign and copying do not round, so these comparisons are exact, unlike the one
        // with a gain above.
        ASSERT_EQ (quadOut[0][n], input[0][n]) << n;
        ASSERT_EQ (quadOut[1][n], -input[1][n]) << n;
        ASSERT_EQ (quadOut[2][n], quadOut[0][n]) << n;
        ASSERT_EQ (quadOut[3][n], quadOut[1][n]) << n;
    }
}

TEST (TestPluginFixtures, InstrumentPlaysASineFromTheNoteOnSample)
{
    auto plugin = loadPlugin ("KeldaraTestInstrument", Precision::twice);
    ASSERT_NE (plugin, nullptr);
    applySettings (*plugin, { { "Mode", "Gain" }, { "Gain", "-6" } });

    // Neither event is on a block boundary: with blocks of 512 the note starts at position 188 of
    // the second block and ends at position 476 of the third. A plug-in that acted only at block
    // starts would fail.
    constexpr int noteOn = 700, noteOff = 1500, length = 4 * testsupport::blockSize;
    juce::MidiBuffer midi;
    // MIDI note 69 is the A at 440 Hz, the frequency in the formula below, and 127 is full
    // velocity.
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), noteOn);
    midi.addEvent (juce::MidiMessage::noteOff (1, 69), noteOff);
    // No input channels are passed, as the instrument has none; all sound comes from the MIDI
    // events.
    const auto output = renderSignal<double> (*plugin, {}, length, midi);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < length; ++n)
        {
            // The note-on sample belongs to the note and the note-off sample does not: 700 to 1499
            // sound, and 1500 is already silent.
            const bool sounding = n >= noteOn && n < noteOff;
            // The phase counts from the note-on and not from the start of the render, so the first
            // sounding sample is sin 0. The amplitude is 0.5 times the -6 dB gain, about 0.251.
            const double expected = sounding ? 0.5 * dbToGain (-6.0) * std::sin (2.0 * std::numbers::pi * 440.0 * (n - noteOn) / testsupport::sampleRate)
                                             : 0.0;
            ASSERT_NEAR (output[(size_t) c][(size_t) n], expected, 1.0e-9) << "channel " << c << ", sample " << n;
        }
}

TEST (TestPluginFixtures, SinglePrecisionFlavourProcessesFloat)
{
    // This flavour does not support double processing, so it is loaded in the default precision
    // and cannot join the tests that run both.
    auto plugin = loadPlugin ("KeldaraTestSingle");
    ASSERT_NE (plugin, nullptr);
    applySettings (*plugin, { { "Mode", "Invert" } });
    const auto input = testSignal (testsupport::blockSize);
    const auto output = renderSignal<float> (*plugin, input, testsupport::blockSize);
    for (size_t n = 0; n < output[0].size(); ++n)
        ASSERT_EQ (output[0][n], -input[0][n]) << n;
}

TEST (TestPluginFixtures, StateRestoresEveryParameter)
{
    auto source = loadPlugin ("KeldaraTestEffect");
    ASSERT_NE (source, nullptr);
    // Values chosen to be visible in the audio: a wrong gain changes the level and a lost delay
    // shifts the samples.
    applySettings (*source, { { "Mode", "Gain" }, { "Gain", "-12.5" }, { "Delay", "7" } });
    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto copy = loadPlugin ("KeldaraTestEffect");
    ASSERT_NE (copy, nullptr);
    // The copy gets nothing but the state, so whatever it does differently from a fresh plug-in
    // must have come from there.
    copy->setStateInformation (state.getData(), (int) state.getSize());

    const auto input = testSignal (testsupport::blockSize);
    const auto output = renderSignal<float> (*copy, input, testsupport::blockSize);
    // Begins at 7 because the delayed input has no counterpart before that. The audio shows that
    // the processor got the state, and the texts below show that the host's parameters did too.
    for (size_t n = 7; n < output[0].size(); ++n)
        ASSERT_NEAR (output[0][n], input[0][n - 7] * dbToGain (-12.5), 2.0e-7) << n;
    EXPECT_EQ (parameterText (*copy, "Gain"), "-12.50 dB");
    EXPECT_EQ (parameterText (*copy, "Mode"), "Gain");
}

TEST (TestPluginFixtures, HangSleepsOnceOnTheTriggerBlock)
{
    auto plugin = loadPlugin ("KeldaraTestEffect");
    ASSERT_NE (plugin, nullptr);
    // Counted from zero, trigger block 1 is the second of the three blocks below.
    applySettings (*plugin, { { "Mode", "Hang" }, { "Hang Seconds", "1" }, { "Trigger Block", "1" } });

    const auto input = testSignal (testsupport::blockSize);
    std::vector<double> seconds;
    for (int block = 0; block < 3; ++block)
    {
        const auto start = std::chrono::steady_clock::now();
        // Exactly one block per call, so each measured time belongs to one processBlock. Rendering
        // all three together would hide which one slept.
        renderSignal<float> (*plugin, input, testsupport::blockSize);
        seconds.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    EXPECT_LT (seconds[0], 0.5);
    EXPECT_GE (seconds[1], 1.0);
    // The third block has to be quick again, as the mode sleeps once and not from the trigger on.
    EXPECT_LT (seconds[2], 0.5);
}

// The time includes filling and copying the buffers, so it can only exceed the plug-in's own cost.
// That suits lower limits. The input must hold at least one block.
double secondsToProcessOneBlock (juce::AudioPluginInstance& plugin, const Signal& input)
{
    const auto start = std::chrono::steady_clock::now();
    renderSignal<float> (plugin, input, testsupport::blockSize);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

TEST (TestPluginFixtures, CostModesBusyWaitAsSet)
{
    const Signal loud = testSignal (testsupport::blockSize);
    // Every sample is exactly zero, which is the input the silence cost depends on.
    const Signal silent (2, std::vector<double> ((size_t) testsupport::blockSize, 0.0));

    auto fixed = loadPlugin ("KeldaraTestEffect");
    ASSERT_NE (fixed, nullptr);
    // The block cost is in microseconds: 20000 of them are the 0.020 s expected below, for loud
    // and silent input alike.
    applySettings (*fixed, { { "Mode", "Fixed Cost" }, { "Block Cost", "20000" } });
    EXPECT_GE (secondsToProcessOneBlock (*fixed, loud), 0.020);
    EXPECT_GE (secondsToProcessOneBlock (*fixed, silent), 0.020);

    // 100000 ns per sample: a silent block of 512 samples costs at least 51.2 ms.
    auto denormalLike = loadPlugin ("KeldaraTestEffect");
    ASSERT_NE (denormalLike, nullptr);
    applySettings (*denormalLike, { { "Mode", "Expensive Silence" }, { "Silence Cost", "100000" } });
    const double silentSeconds = secondsToProcessOneBlock (*denormalLike, silent);
    EXPECT_GE (silentSeconds, 0.0512);
    // Compared with the measured silent time and not with a fixed limit, so the check scales with
    // the speed of the machine.
    EXPECT_LT (secondsToProcessOneBlock (*denormalLike, loud), silentSeconds / 2.0);
}

TEST (TestPluginFixtures, EchoReportsItsTail)
{
    auto plugin = loadPlugin ("KeldaraTestEffect");
    ASSERT_NE (plugin, nullptr);
    // Without the echo the plug-in claims no tail, so the value below must come from the settings
    // and not from a constant.
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);

    // The expected tail is log(1e-6) / log(0.5) = 19.93 repeats, about 1.993 s, and may be off by
    // one sample. The repeats need not be a whole number.
    applySettings (*plugin, { { "Mode", "Echo" }, { "Echo Delay", "4800" }, { "Echo Feedback", "0.5" } });
    // 120 dB down after log(1e-6) / log(0.5) repeats of 0.1 s
    EXPECT_NEAR (plugin->getTailLengthSeconds(), std::log (1.0e-6) / std::log (0.5) * 0.1, 1.0 / testsupport::sampleRate);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro when it compiles with -fsanitize=address. The constant lets both branches
// of the check below be compiled in either build.
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

// Receives the child's raw wait status from EXPECT_EXIT, which has to be taken apart with the W
// macros before the exit code or signal can be read.
bool diedOfSegmentationFault (int status)
{
    // AddressSanitizer catches the fault itself, reports it and exits with an error code.
    if (underAddressSanitizer)
        return WIFEXITED (status) && WEXITSTATUS (status) != 0;
    return WIFSIGNALED (status) && WTERMSIG (status) == SIGSEGV;
}

TEST (TestPluginFixturesDeathTest, CrashIsARealSegmentationFaultAfterTheTriggerBlock)
{
    // In this style the child starts the test program anew instead of continuing from a fork,
    // which would copy only the calling thread and leave locks held by other threads locked.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // Runs in the child process only. Every path that survives ends with exit code 0, which the
    // check does not accept, so a missing crash fails the test.
    const auto crashAfterTwoBlocks = []
    {
        juce::String error;
        auto plugin = testplugins::load (testplugins::ours ("KeldaraTestEffect"), testsupport::sampleRate, testsupport::blockSize, error);
        if (plugin == nullptr)
            std::_Exit (0); // not a crash: the death test fails
        // The results need no check: if either setting failed, the crash would not come when
        // expected and the child would not meet the conditions of the test.
        testplugins::setByText (*plugin, "Mode", "Crash");
        testplugins::setByText (*plugin, "Trigger Block", "2");
        const auto input = testSignal (2 * testsupport::blockSize);
        renderSignal<float> (*plugin, input, 2 * testsupport::blockSize);
        // The parent looks for this text in the child's stderr, which proves that blocks 0 and 1
        // passed and the crash came later. The stream is unbuffered, so the text is out before the
        // crash.
        std::fputs ("two blocks survived\n", stderr);
        renderSignal<float> (*plugin, input, testsupport::blockSize);
        // Leaves at once without destructors, so a fault while the plug-in is being unloaded
        // cannot pass for the expected crash.
        std::_Exit (0);
    };

    EXPECT_EXIT (crashAfterTwoBlocks(), diedOfSegmentationFault, "two blocks survived");
}
} // namespace

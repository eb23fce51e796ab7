// The limiter test plug-in: its controls read as a limiter's do, and its output is the input
// delayed by the look-ahead times a gain that keeps the ceiling, checked from the signals alone.

#include <gtest/gtest.h>

#include "core/VhPluginType.h"
#include "support/RenderSettings.h"
#include "support/TestPlugins.h"

#include <cmath>

namespace
{
// In samples. The first test compares it with the latency the plug-in reports, and the signal
// checks use it to line the output up with the input.
constexpr int lookAhead = 96;

// Returns null after a failed load with only a non-fatal failure recorded, so the caller has to
// assert the pointer.
std::unique_ptr<juce::AudioPluginInstance> loadLimiter()
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours ("KeldaraTestLimiter"), testsupport::sampleRate, testsupport::blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

/** The same signal on both channels through the plug-in; returns the left output. */
std::vector<double> renderLimiter (juce::AudioPluginInstance& plugin, const std::vector<double>& input)
{
    std::vector<double> output (input.size());
    juce::MidiBuffer midi;
    // The plug-in is not reset here, so its delay line and gain carry over from one call to the
    // next on the same instance.
    for (size_t start = 0; start < input.size(); start += testsupport::blockSize)
    {
        // The last block may be short: 24000 samples in blocks of 512 end with one of 448.
        const int n = (int) std::min<size_t> (testsupport::blockSize, input.size() - start);
        juce::AudioBuffer<float> buffer (2, n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, (float) input[start + (size_t) i]);
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
            output[start + (size_t) i] = buffer.getSample (0, i);
    }
    return output;
}

// Each value is rounded to float and widened again, so the samples the plug-in receives equal the
// ones the checks compare with, and input rounding adds no error.
std::vector<double> floatRoundedSine (double hz, double amplitude, double phase, int length)
{
    std::vector<double> x ((size_t) length);
    for (int n = 0; n < length; ++n)
        x[(size_t) n] = (double) (float) (amplitude * std::sin (2.0 * M_PI * hz * n / testsupport::sampleRate + phase));
    return x;
}

// Compares output[n] with the input lookAhead samples earlier. It starts at lookAhead because
// there is no earlier input to compare with, which also skips whatever a previous render left in
// the delay line. Input must be at least as long as output less the look-ahead.
double largestDifference (const std::vector<double>& output, const std::vector<double>& input, double gain)
{
    double worst = 0.0;
    for (size_t n = lookAhead; n < output.size(); ++n)
        worst = std::max (worst, std::abs (output[n] - gain * input[n - lookAhead]));
    return worst;
}

// Returns 0 when from lies at or beyond the end, so an empty range would pass any upper limit.
double largestMagnitudeFrom (const std::vector<double>& x, size_t from)
{
    double peak = 0.0;
    for (size_t n = from; n < x.size(); ++n)
        peak = std::max (peak, std::abs (x[n]));
    return peak;
}

/** Amplitude of a steady sine from its mean square over the last half of the signal. */
double sineAmplitude (const std::vector<double>& x)
{
    double sum = 0.0;
    // A sine of amplitude A has a mean square of A * A / 2, hence the factor 2 in the result.
    // Using only the second half leaves out the start-up and the time the gain takes to settle.
    const size_t from = x.size() / 2;
    for (size_t n = from; n < x.size(); ++n)
        sum += x[n] * x[n];
    return std::sqrt (2.0 * sum / (double) (x.size() - from));
}

// An unknown name gives a text that matches no expected value, so a renamed parameter fails the
// comparison instead of crashing the test.
juce::String textOf (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p->getCurrentValueAsText();
    return "(none)";
}

// About 0.966. It holds only while the ceiling stays at its default of -0.3 dB, which the first
// test confirms and no other test changes.
const double ceilingGain = std::pow (10.0, -0.3 / 20.0);
} // namespace

TEST (TestLimiterFixture, ReadsAsALimiterWithItsControlsAndLookAhead)
{
    auto plugin = loadLimiter();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (detectPluginType (*plugin), VhPluginType::Limiter);
    EXPECT_EQ (plugin->getLatencySamples(), lookAhead);
    EXPECT_EQ (textOf (*plugin, "Output Ceiling"), "-0.3 dB");
    EXPECT_EQ (textOf (*plugin, "True Peak"), "Off");
    EXPECT_EQ (textOf (*plugin, "Ceiling Lock"), "Off");
    EXPECT_EQ (textOf (*plugin, "Auto Gain"), "Off");
    EXPECT_EQ (textOf (*plugin, "Gain Match"), "0.0 dB");
}

TEST (TestLimiterFixture, UnderTheCeilingItIsAPureDelay)
{
    auto plugin = loadLimiter();
    ASSERT_NE (plugin, nullptr);
    // A peak of 0.8 is below the ceiling of 0.966, so the limiter has no reason to reduce the
    // gain.
    const auto x = floatRoundedSine (997.0, 0.8, 0.0, 24000);
    EXPECT_LT (largestDifference (renderLimiter (*plugin, x), x, 1.0), 1.0e-6);

    // Auto Gain undoes the Input Gain; Gain Match is a plain trim.
    ASSERT_TRUE (testplugins::setByText (*plugin, "Input Gain", "6"));
    ASSERT_TRUE (testplugins::setByText (*plugin, "Auto Gain", "On"));
    // With 6 dB of input gain the peak is 0.3 * 1.995 = 0.599, still under the ceiling, so any
    // difference comes from the gain controls and not from limiting.
    const auto quiet = floatRoundedSine (997.0, 0.3, 0.0, 24000);
    EXPECT_LT (largestDifference (renderLimiter (*plugin, quiet), quiet, 1.0), 1.0e-6);

    ASSERT_TRUE (testplugins::setByText (*plugin, "Gain Match", "1"));
    // Auto Gain is still on, so the expected gain is the 1 dB trim alone, about 1.122.
    EXPECT_LT (largestDifference (renderLimiter (*plugin, quiet), quiet, std::pow (10.0, 1.0 / 20.0)), 1.0e-6);
}

TEST (TestLimiterFixture, SamplePeaksStayUnderTheCeilingAndTruePeakModeHoldsTheWaveToo)
{
    auto plugin = loadLimiter();
    ASSERT_NE (plugin, nullptr);

    // A quarter-rate sine at 45 degrees: its samples sit at 1/sqrt(2) of its true peak.
    const auto x = floatRoundedSine (testsupport::sampleRate / 4.0, 1.5, M_PI / 4.0, 48000);
    // The samples arrive at 1.5 / sqrt(2) = 1.061, above the ceiling, so limiting has to act even
    // when only samples are considered.
    const auto sampleMode = renderLimiter (*plugin, x);
    EXPECT_LE (largestMagnitudeFrom (sampleMode, lookAhead), ceilingGain * (1.0 + 1.0e-6));
    // Every sample sits at the ceiling in size, but the wave through them peaks sqrt(2) higher,
    // which is 3.01 dB. The mean square sees the wave's amplitude, not the largest sample.
    EXPECT_NEAR (20.0 * std::log10 (sineAmplitude (sampleMode) / ceilingGain), 3.01, 0.05);

    ASSERT_TRUE (testplugins::setByText (*plugin, "True Peak", "On"));
    // Drops the delay line and gain of the sample-peak run, so the second measurement starts
    // afresh.
    plugin->reset();
    const auto truePeakMode = renderLimiter (*plugin, x);
    // Now the wave itself peaks at the ceiling, which puts the samples about 3 dB below it, near
    // 0.683.
    EXPECT_NEAR (20.0 * std::log10 (sineAmplitude (truePeakMode) / ceilingGain), 0.0, 0.05);

    // Music-like bursts with a loud onset: still no sample over the ceiling.
    ASSERT_TRUE (testplugins::setByText (*plugin, "True Peak", "Off"));
    ASSERT_TRUE (testplugins::setByText (*plugin, "Input Gain", "12"));
    // The envelope restarts at full level every 12000 samples after decaying to exp(-6), about
    // 0.0025. At 48 kHz the 55 Hz sine has done 13.75 cycles by sample 12000, so that burst begins
    // directly at -1. With 12 dB of gain it asks for almost four times full scale within one
    // sample.
    std::vector<double> bursts (48000, 0.0);
    for (size_t n = 0; n < bursts.size(); ++n)
        bursts[n] = (double) (float) (std::sin (2.0 * M_PI * 55.0 * (double) n / testsupport::sampleRate)
                                      * std::exp (-(double) (n % 12000) / 2000.0));
    // Measured from sample 0, so the look-ahead stretch at the start has to keep the ceiling too.
    EXPECT_LE (largestMagnitudeFrom (renderLimiter (*plugin, bursts), 0), ceilingGain * (1.0 + 1.0e-6));
}

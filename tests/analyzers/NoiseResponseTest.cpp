// The magnitude response behind the sample-rate test, measured with band-limited noise: a wire
// reads 0 dB everywhere, our test EQ reads the cookbook peak it implements (computed here
// independently), a silent plug-in reads the -300 floor.

#include "analyzers/VhNoiseResponse.h"
#include "support/CookbookPeak.h"
#include "support/FakePluginInstance.h"
#include "support/RenderSettings.h"
#include "support/SlotFixture.h"
#include "support/TestEq.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Both limits are worked out by hand for a rate of 48000 Hz (0.2 x 48000 = 9600), so they have to
// change together with testsupport::sampleRate.
constexpr double endHz = 9600.0;        // 0.2 x rate
constexpr double noiseBandHz = 19200.0; // 0.4 x rate
} // namespace

using NoiseResponse = slotfixture::LoneSlot;

TEST_F (NoiseResponse, AWireReadsZeroDecibelsAtEveryPoint)
{
    load (testplugins::ours ("KeldaraTestEffect"));
    std::vector<double> hz, first;
    const auto mean = averageNoiseResponse (slot, *slot.firstPlugin(), testsupport::sampleRate, endHz, noiseBandHz, 0, hz, &first);

    // These stop the test on a mismatch, because the loop below indexes mean and first by
    // positions in hz and would read past their ends.
    ASSERT_EQ (hz.size(), mean.size());
    ASSERT_EQ (first.size(), mean.size());
    EXPECT_DOUBLE_EQ (hz.front(), 30.0);
    EXPECT_LE (hz.back(), endHz * 1.0001);
    // One more sixth-octave step must overshoot the end, so the grid can't stop early: in such
    // steps from 30 Hz the last point is 30 x 2^(49/6), about 8620 Hz, and the next would be about
    // 9676 Hz. The factor 1.0001 leaves room for rounding.
    EXPECT_GT (hz.back() * std::pow (2.0, 1.0 / 6.0), endHz * 1.0001);
    for (size_t i = 0; i < hz.size(); ++i)
    {
        EXPECT_NEAR (mean[i], 0.0, 0.05) << hz[i] << " Hz";
        EXPECT_NEAR (first[i], 0.0, 0.05) << hz[i] << " Hz";
    }
}

TEST_F (NoiseResponse, ADelayedWireStillReadsZeroDecibels)
{
    load (testplugins::ours ("KeldaraTestEffect"));
    // A pure delay turns the phase but leaves the magnitude alone, so the expected reading is
    // still 0 dB.
    ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Delay", "1000"));
    std::vector<double> hz;
    const auto response = singleNoiseResponse (slot, *slot.firstPlugin(), testsupport::sampleRate, endHz, noiseBandHz, 1000003, hz);
    for (size_t i = 0; i < hz.size(); ++i)
        EXPECT_NEAR (response[i], 0.0, 0.05) << hz[i] << " Hz";
}

TEST_F (NoiseResponse, TheTestEqReadsItsCookbookPeak)
{
    load (testplugins::ours ("KeldaraTestEQ"));
    ASSERT_TRUE (testeq::setPeak (*slot.firstPlugin(), 1000.0, 6.0, 1.0, false));
    // The formula takes the same frequency, 6.0 and 1.0 as setPeak above; change them in both
    // places or the curves part.
    const CookbookPeak peak (testsupport::sampleRate, 1000.0, 6.0, 1.0);

    std::vector<double> hz;
    const auto mean = averageNoiseResponse (slot, *slot.firstPlugin(), testsupport::sampleRate, endHz, noiseBandHz, 3, hz);
    for (size_t i = 0; i < hz.size(); ++i)
    {
        // The formula takes radians per sample: 1000 Hz at 48000 Hz is about 0.131.
        const double truth = 20.0 * std::log10 (std::abs (peak.at (2.0 * std::numbers::pi * hz[i] / testsupport::sampleRate)));
        EXPECT_NEAR (mean[i], truth, 0.3) << hz[i] << " Hz";
    }
}

TEST_F (NoiseResponse, ASilentPluginReadsTheFloor)
{
    auto& silent = testfakes::addFakeToSlot (slot, [] (juce::AudioBuffer<float>& b) { b.clear(); });
    std::vector<double> hz;
    const auto response = singleNoiseResponse (slot, silent, testsupport::sampleRate, endHz, noiseBandHz, 0, hz);
    // With no points the loop below would pass without checking anything.
    ASSERT_FALSE (response.empty());
    // Exact equality holds because the floor is a fixed number; the plain logarithm of zero would
    // be minus infinity.
    for (double v : response)
        EXPECT_EQ (v, -300.0);
}

TEST_F (NoiseResponse, TheRateChoosesTheNoiseLength)
{
    // Silence of 0.3 s in whole blocks, then the noise and an eighth more.
    for (const auto& [r, noise] : { std::pair { 44100.0, 131072 }, std::pair { 70000.0, 131072 }, std::pair { 96000.0, 262144 } })
    {
        testfakes::FakePluginInstance wire ("Wire");
        std::int64_t played = 0;
        // Counting without touching the buffer leaves the audio as it came, which makes this fake
        // a wire.
        wire.process = [&] (juce::AudioBuffer<float>& b) { played += b.getNumSamples(); };
        VhStressRenderer renderer (wire);
        std::vector<double> hz;
        const auto response = measureNoiseResponse (renderer, r, 30.0, 0.2 * r, 0.4 * r, 0, hz);
        // For 44100 Hz the noise part is 131072 + 16384 = 147456 samples, for 96000 Hz it is
        // 262144 + 32768 = 294912. A single extra or missing block fails the test.
        EXPECT_EQ (played, vhWholeBlocks (0.3 * r) + noise + noise / 8) << r;
        for (size_t i = 0; i < hz.size(); ++i)
            EXPECT_NEAR (response[i], 0.0, 0.05) << r << " at " << hz[i] << " Hz";
    }
}

// Our test EQ plug-in does what its measurements are checked against: the cookbook peak, exactly,
// and in its linear-phase mode the same magnitude with a symmetric impulse response and latency.

#include "core/VhControlFinders.h"
#include "core/VhPluginType.h"
#include "signal/VhFft.h"
#include "support/CookbookPeak.h"
#include "support/ProcessBlocks.h"
#include "support/RenderSettings.h"
#include "support/TestEq.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
// The left channel's response to a unit impulse, n samples long.
std::vector<double> impulseResponse (juce::AudioProcessor& eq, int n)
{
    // Both channels get the same unit impulse, so a channel mix inside the plug-in would show in
    // the left output as well.
    juce::AudioBuffer<float> impulse (2, n);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);
    const auto out = processblocks::run (eq, impulse, testsupport::blockSize);
    std::vector<double> h ((size_t) n);
    for (int i = 0; i < n; ++i)
        h[(size_t) i] = out.getSample (0, i);
    return h;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed load
// therefore still returns null, and each test asserts the pointer before using it.
std::unique_ptr<juce::AudioPluginInstance> loadEq()
{
    juce::String error;
    auto eq = testplugins::load (testplugins::ours ("KeldaraTestEQ"), testsupport::sampleRate, testsupport::blockSize, error);
    EXPECT_NE (eq, nullptr) << error;
    return eq;
}
} // namespace

TEST (TestEqFixture, PeakIsTheCookbookBiquad)
{
    auto eq = loadEq();
    ASSERT_NE (eq, nullptr);
    ASSERT_TRUE (testeq::setPeak (*eq, 1000.0, 6.0, 1.0, false));
    // Clears the filter's memory, because the comparison below assumes a response that starts from
    // rest.
    eq->reset();

    const auto measured = impulseResponse (*eq, 4096);
    const auto truth = CookbookPeak (testsupport::sampleRate, 1000.0, 6.0, 1.0).impulseResponse (4096);
    // The tolerance is absolute: 1e-6 leaves room for single-precision output, whose step just
    // below 1.0 is about 6e-8.
    for (size_t i = 0; i < truth.size(); ++i)
        ASSERT_NEAR (measured[i], truth[i], 1e-6) << "sample " << i;
    EXPECT_EQ (eq->getLatencySamples(), 0);
}

TEST (TestEqFixture, LinearPhaseKeepsTheMagnitudeAndDelaysByHalfItsLength)
{
    auto eq = loadEq();
    ASSERT_NE (eq, nullptr);
    ASSERT_TRUE (testeq::setPeak (*eq, 1000.0, 6.0, 1.0, true));
    impulseResponse (*eq, testsupport::blockSize); // delivers the settings to the plug-in
    eq->releaseResources();       // and a new preparation lets the host read the latency they bring
    eq->prepareToPlay (testsupport::sampleRate, testsupport::blockSize);
    // Fatal on purpose: the indices below are all built around a centre at sample 1024.
    ASSERT_EQ (eq->getLatencySamples(), 1024);

    // The response ends at sample 2048, so 8192 points hold it whole and the transform's bins
    // sample its true spectrum.
    const int n = 8192;
    const auto h = impulseResponse (*eq, n);
    // Offsets 1 to 1024 pair samples 1023 and 1025 up to 0 and 2048, which covers the whole
    // response except its centre.
    for (int m = 1; m <= 1024; ++m)
        ASSERT_NEAR (h[(size_t) (1024 + m)], h[(size_t) (1024 - m)], 1e-7) << "symmetric about sample 1024, offset " << m;
    // Exact zero is required here: a finite response leaves nothing after its last coefficient,
    // whereas a recursive filter would still be ringing.
    for (int i = 2049; i < n; ++i)
        ASSERT_EQ (h[(size_t) i], 0.0) << "sample " << i;

    VhComplexSpectrum spectrum (h.begin(), h.end());
    fftInPlace (spectrum);
    const CookbookPeak peak (testsupport::sampleRate, 1000.0, 6.0, 1.0);
    for (double hz : { 100.0, 700.0, 1000.0, 1500.0, 5000.0, 15000.0 })
    {
        // Takes the nearest bin and derives omega from that bin, not from hz, so both sides are
        // evaluated at the same frequency. At 48 kHz, 1000 Hz falls at 170.67 and becomes bin 171,
        // about 1002 Hz.
        const int k = (int) std::lround (hz / testsupport::sampleRate * n);
        const double omega = 2.0 * std::numbers::pi * k / n;
        EXPECT_NEAR (20.0 * std::log10 (std::abs (spectrum[(size_t) k])), 20.0 * std::log10 (std::abs (peak.at (omega))), 0.01) << hz;
        // A delay of 1024 samples multiplies the spectrum by exp(-j omega 1024), and this factor
        // cancels it. What remains of a symmetric response is real, and an angle near 0 also rules
        // out a flipped sign, which would read as pi.
        const auto withoutDelay = spectrum[(size_t) k] * std::polar (1.0, omega * 1024.0);
        EXPECT_NEAR (std::arg (withoutDelay), 0.0, 1e-3) << hz << " Hz: zero phase once the delay is removed";
    }
}

TEST (TestEqFixture, ReadsAsAnEqWithALinearPhaseSwitch)
{
    auto eq = loadEq();
    ASSERT_NE (eq, nullptr);
    EXPECT_EQ (detectPluginType (*eq), VhPluginType::EQ);
    const auto control = findPhaseModeControl (*eq);
    // Fatal, because the next line dereferences the parameter.
    ASSERT_NE (control.parameter, nullptr);
    EXPECT_EQ (control.parameter->getName (64), "Linear Phase");
}

// The reverb decay analyzer against our test reverb, whose response is noise under the exact
// envelope 10^(-3 t / T60): every 60 dB decay time it reads must come back as T60.
#include "analyzers/VhDecayAnalyzer.h"
#include "core/VhSlotManager.h"
#include "support/RenderSettings.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Slot A holding a bundle with the given settings, prepared at the rate (a preparation is when
    our reverb builds its response for the T60 set). */
struct DecayPluginInSlot
{
    DecayPluginInSlot (const juce::File& bundle, std::initializer_list<std::pair<const char*, const char*>> settings,
                  double sampleRate = testsupport::sampleRate)
    {
        juce::String error;
        loaded = slot.loadFromPath (bundle.getFullPathName(), error, -1);
        EXPECT_TRUE (loaded) << error;
        if (! loaded)
            return;
        for (const auto& [name, text] : settings)
            EXPECT_TRUE (testplugins::setByText (*slot.firstPlugin(), name, text)) << name << " = " << text;
        slot.prepare (sampleRate, 512);
        EXPECT_TRUE (testplugins::waitForClaimedLatency (*slot.firstPlugin()));
    }

    VhSlotManager manager;
    VhPluginSlot& slot = *manager.getSlot (0);
    bool loaded = false;
};

VhDecayResult measureReverb (std::initializer_list<std::pair<const char*, const char*>> settings,
                             double sampleRate = testsupport::sampleRate)
{
    DecayPluginInSlot reverb (testplugins::ours ("KeldaraTestReverb"), settings, sampleRate);
    if (! reverb.loaded)
        return {};
    VhDecayAnalyzer::Params params;
    params.sampleRate = sampleRate;
    return VhDecayAnalyzer::run (reverb.slot, params, nullptr, {});
}
} // namespace

TEST (DecayAnalyzer, ReadsTheTestReverbsT60AndPreDelay)
{
    for (const double t60 : { 1.0, 2.5 })
    {
        SCOPED_TRACE ("T60 " + std::to_string (t60));
        std::atomic<float> progress { 0.0f };
        DecayPluginInSlot reverb (testplugins::ours ("KeldaraTestReverb"),
                             { { "T60", juce::String (t60).toRawUTF8() }, { "Pre-Delay", "20" }, { "Mix", "100" } });
        ASSERT_TRUE (reverb.loaded);
        const auto r = VhDecayAnalyzer::run (reverb.slot, {}, &progress, {});
        ASSERT_TRUE (resultOk (r)) << r.error;

        EXPECT_EQ (r.pluginName, "KeldaraTestReverb");
        EXPECT_EQ (r.channel, "left");
        EXPECT_EQ (r.latencySamples, 0);
        EXPECT_NEAR (r.preDelayMs, 20.0, 0.05);
        EXPECT_NEAR (r.edtSeconds, t60, 0.03 * t60);
        EXPECT_NEAR (r.t20Seconds, t60, 0.03 * t60);
        EXPECT_NEAR (r.t30Seconds, t60, 0.03 * t60);
        EXPECT_FALSE (r.stillDecaying);
        EXPECT_LT (r.noiseFloorDb, -60.0);
        EXPECT_FLOAT_EQ (progress.load(), 1.0f);

        ASSERT_EQ (r.bandCentresHz, (std::vector<float> { 125, 250, 500, 1000, 2000, 4000, 8000 }));
        for (size_t b = 1; b < r.bandCentresHz.size(); ++b)
            EXPECT_NEAR (r.bandT30Seconds[b], t60, 0.05 * t60) << r.bandCentresHz[b] << " Hz";

        // The curves start at the onset, in 1 ms steps, at 0 dB.
        ASSERT_FALSE (r.schroederDb.empty());
        EXPECT_FLOAT_EQ (r.schroederDb[0], 0.0f);
        ASSERT_GT (r.energyTimeSeconds.size(), 1u);
        EXPECT_FLOAT_EQ (r.energyTimeSeconds[1], 0.001f);
        EXPECT_EQ (r.gridFrames, 480);
        EXPECT_EQ (r.gridRows, 360);
        EXPECT_EQ (r.gridDb.size(), 480u * 360u);
        EXPECT_DOUBLE_EQ (r.gridTopHz, 24000.0);
        // 10 s recorded take a 2^19-point transform; its first half is the causal response.
        EXPECT_NEAR (r.gridSeconds, (262144 - 960) / testsupport::sampleRate, 1e-9);
    }
}

TEST (DecayAnalyzer, ATailLongerThanTheRecordingIsStillDecaying)
{
    // 8 s of T60 falls only 45 dB in the 6 s recorded: nothing is taken for noise and the fit
    // runs to the end, which the integral's extrapolated tail makes up for.
    const auto r = measureReverb ({ { "T60", "8" }, { "Mix", "100" } });
    ASSERT_TRUE (resultOk (r)) << r.error;
    EXPECT_TRUE (r.stillDecaying);
    EXPECT_NEAR (r.t30Seconds, 8.0, 0.05 * 8.0);
}

TEST (DecayAnalyzer, PreDelayCountsFromTheReportedLatency)
{
    struct Case { const char* latency; double preDelayMs; };
    for (const auto& c : { Case { "480", 10.0 }, Case { "1440", -10.0 } })
    {
        const auto r = measureReverb ({ { "T60", "1" }, { "Pre-Delay", "20" }, { "Latency", c.latency } });
        ASSERT_TRUE (resultOk (r)) << r.error;
        EXPECT_EQ (r.latencySamples, juce::String (c.latency).getIntValue());
        EXPECT_NEAR (r.preDelayMs, c.preDelayMs, 0.05) << "latency " << c.latency;
        EXPECT_NEAR (r.t30Seconds, 1.0, 0.03);
    }
}

TEST (DecayAnalyzer, FailuresAreTexts)
{
    // The dry signal alone is one spike: it is gone within the first 20 ms block.
    const auto dry = measureReverb ({ { "Mix", "0" } });
    EXPECT_EQ (dry.error, "no measurable decay above the noise floor");
    EXPECT_NEAR (dry.preDelayMs, 0.0, 0.05) << "kept from before the decay analysis";
    EXPECT_TRUE (std::isnan (dry.t30Seconds));
    EXPECT_TRUE (dry.bandCentresHz.empty());

    DecayPluginInSlot silence (testplugins::ours ("KeldaraTestEffect"), { { "Mode", "Silence" } });
    ASSERT_TRUE (silence.loaded);
    EXPECT_EQ (VhDecayAnalyzer::run (silence.slot, {}, nullptr, {}).error,
               "no impulse response found (silent or gated output?)");

    VhSlotManager manager;
    EXPECT_EQ (VhDecayAnalyzer::run (*manager.getSlot (1), {}, nullptr, {}).error, "no plugin loaded");

    DecayPluginInSlot reverb (testplugins::ours ("KeldaraTestReverb"), {});
    ASSERT_TRUE (reverb.loaded);
    EXPECT_EQ (VhDecayAnalyzer::run (reverb.slot, {}, nullptr, [] { return true; }).error, "aborted");
}

TEST (DecayAnalyzer, TimesAFeedbackEchoFromItsClosedForm)
{
    // y[n] = x[n] + g y[n - P]: every echo is g times the one before, P samples later, so the level
    // falls 60 dB in 60 / (-20 log10 g) echoes. Echoes spaced further apart than the 20 ms blocks
    // the decay is fitted on leave silent blocks between them; a weak feedback leaves only a few
    // echoes between -5 and -35 dB. At P 12000 and g 0.7 the tail outlasts the 6 s recorded.
    struct Case { int period; double feedback; };
    for (const auto& c : { Case { 2000, 0.8 }, Case { 2400, 0.8 }, Case { 4800, 0.5 }, Case { 6000, 0.3 },
                           Case { 12000, 0.7 }, Case { 24000, 0.6 } })
    {
        const auto t60 = 60.0 / (-20.0 * std::log10 (c.feedback)) * c.period / testsupport::sampleRate;
        SCOPED_TRACE ("P " + std::to_string (c.period) + ", g " + std::to_string (c.feedback) + ": T60 "
                      + std::to_string (t60) + " s");
        DecayPluginInSlot echo (testplugins::ours ("KeldaraTestEffect"),
                                { { "Mode", "Echo" }, { "Echo Delay", juce::String (c.period).toRawUTF8() },
                                  { "Echo Feedback", juce::String (c.feedback).toRawUTF8() } });
        ASSERT_TRUE (echo.loaded);
        const auto r = VhDecayAnalyzer::run (echo.slot, {}, nullptr, {});
        ASSERT_TRUE (resultOk (r)) << r.error;
        EXPECT_NEAR (r.preDelayMs, 0.0, 0.05);
        EXPECT_NEAR (r.t30Seconds, t60, 0.02 * t60);
    }
}

TEST (DecayAnalyzer, ZamVerbHasAFiniteT30)
{
    DecayPluginInSlot zamverb (testplugins::zam ("ZamVerb"), {});
    ASSERT_TRUE (zamverb.loaded);
    // Fully wet: the tail alone.
    ASSERT_TRUE (testplugins::setNormalised (*zamverb.slot.firstPlugin(), "Wet / Dry", 1.0f));
    const auto r = VhDecayAnalyzer::run (zamverb.slot, {}, nullptr, {});
    ASSERT_TRUE (resultOk (r)) << r.error;
    EXPECT_TRUE (std::isfinite (r.t30Seconds));
    EXPECT_GT (r.t30Seconds, 0.0);
}

TEST (DecayAnalyzer, ReadsTheTestReverbsT60At384kHz)
{
    // Ten seconds at 384 kHz through a response 32000 samples long.
    const auto r = measureReverb ({ { "T60", "1" }, { "Pre-Delay", "20" }, { "Mix", "100" } }, 384000.0);
    ASSERT_TRUE (resultOk (r)) << r.error;
    EXPECT_NEAR (r.preDelayMs, 20.0, 0.05);
    EXPECT_NEAR (r.edtSeconds, 1.0, 0.03);
    EXPECT_NEAR (r.t30Seconds, 1.0, 0.03);
    EXPECT_FALSE (r.stillDecaying);
    ASSERT_EQ (r.bandCentresHz, (std::vector<float> { 125, 250, 500, 1000, 2000, 4000, 8000 }));
    for (size_t b = 1; b < r.bandCentresHz.size(); ++b)
        EXPECT_NEAR (r.bandT30Seconds[b], 1.0, 0.05) << r.bandCentresHz[b] << " Hz";
}

// The checkup plan and its follow-up checks on our test plug-ins, whose behaviour is known
// exactly: a compressor whose wet path can be delayed against its dry one, an EQ whose linear-phase
// FIR delays by 1024 samples, a reverb with an exact exponential tail.
#include "analyzers/VhFollowUpChecks.h"
#include "analyzers/VhTypePlan.h"
#include "core/VhSlotManager.h"
#include "support/RenderSettings.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
/** Slot A holding one of our bundles with the given settings, prepared at 48 kHz. */
struct PluginInSlot
{
    PluginInSlot (const juce::String& bundle, std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        juce::String error;
        loaded = slot.loadFromPath (testplugins::ours (bundle).getFullPathName(), error, -1);
        EXPECT_TRUE (loaded) << error;
        if (! loaded)
            return;
        for (const auto& [name, text] : settings)
            EXPECT_TRUE (testplugins::setByText (*slot.firstPlugin(), name, text)) << name << " = " << text;
        slot.prepare (testsupport::sampleRate, 512);
        EXPECT_TRUE (testplugins::waitForClaimedLatency (*slot.firstPlugin()));
    }

    juce::AudioProcessorParameter* parameter (const juce::String& name) const
    {
        for (auto* p : slot.firstPlugin()->getParameters())
            if (p->getName (64) == name)
                return p;
        return nullptr;
    }

    VhSlotManager manager;
    VhPluginSlot& slot = *manager.getSlot (0);
    bool loaded = false;
};
} // namespace

TEST (CheckupPlan, CompressorLevelsFollowItsThreshold)
{
    PluginInSlot comp ("KeldaraTestComp", { { "Threshold", "-40" }, { "Ratio", "4" } });
    ASSERT_TRUE (comp.loaded);
    VhTypePlan plan;
    plan.type = VhPluginType::Compressor;
    plan.measureForType (comp.slot, testsupport::sampleRate, nullptr, {});
    ASSERT_TRUE (plan.levels.valid) << plan.dynamics.error;
    // 9 dB under the threshold for the quiet pass, 12 dB under it for the Mix sweep.
    EXPECT_NEAR (plan.levels.quietLevelDbfs, -49.0, 0.5);
    EXPECT_NEAR (plan.levels.mixLevelDbfs, -52.0, 0.5);
}

TEST (CheckupPlan, ReverbDecayInTheSentence)
{
    PluginInSlot reverb ("KeldaraTestReverb", { { "T60", "2" }, { "Pre-Delay", "20" }, { "Mix", "100" } });
    ASSERT_TRUE (reverb.loaded);
    VhTypePlan plan;
    plan.type = VhPluginType::ReverbDelay;
    plan.measureForType (reverb.slot, testsupport::sampleRate, nullptr, {});
    ASSERT_TRUE (resultOk (plan.decay)) << plan.decay.error;

    const auto text = checkupPlanText (plan);
    const juce::String start = "Reverb / delay - pre-delay 20.0 ms, T30 ";
    ASSERT_TRUE (text.startsWith (start)) << text;
    // An exponential envelope falls 30 dB in half of T60 and so gives T30 = T60 = 2 s.
    EXPECT_NEAR (text.substring (start.length()).getDoubleValue(), 2.0, 0.06) << text;
    EXPECT_TRUE (text.endsWith ("; its Mix is not checked: a delay's Mix combs by design")) << text;
}

TEST (FollowUpChecks, MixOutOfTimeCombs)
{
    // Far below the threshold the wet path is the input delayed by 1 ms; half of it added to half the
    // dry input cancels where the delay is half a period: 500, 1500, 2500 Hz ...
    PluginInSlot comp ("KeldaraTestComp", { { "Threshold", "0" }, { "Wet Delay", "1" } });
    ASSERT_TRUE (comp.loaded);
    auto* mix = comp.parameter ("Mix");
    ASSERT_NE (mix, nullptr);

    VhChecksResult result;
    std::atomic<float> progress { 0.0f };
    checkMix (comp.slot, testsupport::sampleRate, -30.0, result, &progress, {});
    ASSERT_TRUE (result.mixTested);
    EXPECT_EQ (result.mixControl, "Mix");
    EXPECT_EQ (result.mixValueText, "50 %");
    EXPECT_GE (result.mixNotches, 3);
    EXPECT_NEAR (result.mixFirstNotchHz, 500.0, 5.0);
    EXPECT_NEAR (result.mixCombDelayMs, 1.0, 0.02);
    EXPECT_LT (result.mixDeepestDipDb, -20.0);
    EXPECT_DOUBLE_EQ (result.mixLevelDbfs, -30.0);
    EXPECT_FLOAT_EQ (progress.load(), 1.0f);
    EXPECT_EQ (mix->getCurrentValueAsText(), "100") << "the Mix control is put back";
}

TEST (FollowUpChecks, MixInTimeHasNoComb)
{
    PluginInSlot comp ("KeldaraTestComp", { { "Threshold", "0" } });
    ASSERT_TRUE (comp.loaded);
    VhChecksResult result;
    checkMix (comp.slot, testsupport::sampleRate, -30.0, result, nullptr, {});
    ASSERT_TRUE (result.mixTested);
    EXPECT_EQ (result.mixNotches, 0);
    EXPECT_DOUBLE_EQ (result.mixCombDelayMs, 0.0);
    EXPECT_GT (result.mixDeepestDipDb, -0.1);
}

TEST (FollowUpChecks, LinearPhaseSwitchOfTheEq)
{
    PluginInSlot eq ("KeldaraTestEQ", { { "Peak Gain", "6" } });
    ASSERT_TRUE (eq.loaded);
    VhChecksResult result;
    checkLinearPhase (eq.slot, testsupport::sampleRate, result, nullptr, {});
    ASSERT_TRUE (result.linearPhaseTested);
    EXPECT_EQ (result.linearPhaseControl, "Linear Phase");
    EXPECT_EQ (result.linearPhaseValueText, "On");
    EXPECT_FALSE (result.flatEq);
    // The biquads delay nothing; the symmetric FIR of 2049 taps delays by its centre tap.
    EXPECT_NEAR (result.linearOffLatency, 0.0, 0.5);
    EXPECT_NEAR (result.linearOnLatency, 1024.0, 0.5);
    EXPECT_TRUE (result.isLinear);
    EXPECT_FALSE (result.linearChangesNothing);
    EXPECT_GT (result.linearPhaseDiffDeg, 2.0);
    EXPECT_EQ (eq.parameter ("Linear Phase")->getCurrentValueAsText(), "Off") << "the switch is put back";
}

TEST (FollowUpChecks, FlatEqIsNotJudged)
{
    PluginInSlot eq ("KeldaraTestEQ", {});
    ASSERT_TRUE (eq.loaded);
    VhChecksResult result;
    checkLinearPhase (eq.slot, testsupport::sampleRate, result, nullptr, {});
    ASSERT_TRUE (result.linearPhaseTested);
    EXPECT_TRUE (result.flatEq);
}

TEST (FollowUpChecks, NothingToMoveLeavesTheResult)
{
    PluginInSlot effect ("KeldaraTestEffect", {});
    ASSERT_TRUE (effect.loaded);
    VhChecksResult result;
    checkMix (effect.slot, testsupport::sampleRate, -30.0, result, nullptr, {});
    checkLinearPhase (effect.slot, testsupport::sampleRate, result, nullptr, {});
    EXPECT_FALSE (result.mixTested);
    EXPECT_FALSE (result.linearPhaseTested);
}

#include "softwaretests/SoftwareTestPlugins.h"

#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

using softwarefixture::SoftwareRun;

namespace
{
constexpr int newSession = 1 << 1;

/** The clean effect's null of two identical renders, and the floor of every comparison. */
constexpr double identical = -300.0;
} // namespace

// The moved knobs: Gain 0 dB (0.667) -> 0.297 (-13.3 dB), Mix 100 % -> 63 %, Tone 0 -> 0.37,
// Drive 0 -> 0.37, Param 12 and MIDI pitchbend 0.5 -> 0.13 (neither is in the state).
TEST_F (SoftwareRun, NewSessionOnTheFixtures)
{
    const struct
    {
        const char* behaviour;
        juce::StringArray lost, lostValues, tidied;
        bool soundComesBack, onlyAfterPrepare;
    } cases[] = {
        { "", {}, {}, {}, true, false },
        { "forget-tone", { "Tone" }, { "saved 0.37, came back 0.00" }, {}, false, false },
        { "quantise-drive", {}, {}, { "Drive" }, true, false },
        { "sound-after-prepare", {}, {}, {}, false, true },
    };
    for (const auto& c : cases)
    {
        slot.clear();
        const auto result = run ("KeldaraTestSoftware", c.behaviour, newSession);
        SCOPED_TRACE (c.behaviour);
        EXPECT_EQ (result.testFailure[1], "");
        EXPECT_TRUE (result.freshTested);
        EXPECT_FALSE (result.freshEmptyState);
        EXPECT_FALSE (result.freshSilent);
        EXPECT_FALSE (result.freshSpectral);
        EXPECT_EQ (result.freshLostNames, c.lost);
        EXPECT_EQ (result.freshLostValues, c.lostValues);
        EXPECT_EQ (result.freshTidiedNames, c.tidied);
        EXPECT_EQ (result.freshRepeatDb, identical);
        if (c.soundComesBack)
            EXPECT_EQ (result.freshNullDb, identical);
        else
            EXPECT_GT (result.freshNullDb, -40.0);
        EXPECT_EQ (result.freshOnlyAfterPrepare, c.onlyAfterPrepare);
        // A steady plug-in settles on the third 0.256 s pass.
        EXPECT_DOUBLE_EQ (result.freshSettleSeconds, 3 * 12288.0 / 48000.0);
    }
}

TEST_F (SoftwareRun, NewSessionOfASilentEffectComparesNoSound)
{
    const auto result = run ("KeldaraTestSoftware", "silence", newSession);
    EXPECT_TRUE (result.freshTested);
    EXPECT_FALSE (result.freshSilent);
    EXPECT_EQ (result.freshNullDb, -999.0);
    EXPECT_EQ (result.freshRepeatDb, -999.0);
    EXPECT_TRUE (result.freshLostNames.isEmpty());
}

TEST_F (SoftwareRun, NewSessionOfAnInstrumentWhoseRendersDiffer)
{
    const auto result = run ("KeldaraTestSoftwareSynth", "random-phase", newSession);
    EXPECT_TRUE (result.freshTested);
    EXPECT_TRUE (result.freshSpectral);
    // The same notes at other phases have the same band levels within a few dB.
    EXPECT_LT (result.freshNullDb, 3.0);
    EXPECT_TRUE (result.freshLostNames.isEmpty());
}

TEST_F (SoftwareRun, NewSessionOfAnEmptyState)
{
    // A VST3 host wraps every state in its own frame, so a plug-in that saves nothing is an
    // in-process one here.
    ASSERT_TRUE (slot.addInstance (std::make_unique<testfakes::FakePluginInstance> ("Forgetful", std::vector { testfakes::knob ("Level", 0.2f) }),
                                   {}, "fake", -1));
    VhSoftwareResult result;
    VhSoftwareAnalyzer::runTests (slot, [] (juce::String&) { return std::make_unique<testfakes::FakePluginInstance> ("Forgetful"); }, {},
                                  newSession, result, {}, {}, {});
    EXPECT_TRUE (result.freshTested);
    EXPECT_TRUE (result.freshEmptyState);
    EXPECT_EQ (result.freshNullDb, -999.0);
    EXPECT_EQ (result.freshSettleSeconds, 0.0);
    EXPECT_TRUE (result.freshLostNames.isEmpty());
}

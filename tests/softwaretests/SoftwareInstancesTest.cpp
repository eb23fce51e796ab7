/*
 * These tests check what a second instance of a plug-in does to the first: to its sound while both
 * play, when the other's knobs move, and when the other is closed. Fixture behaviours supply
 * faults in the sound, while an in-process fake supplies a knob value that travels between
 * instances. Results are null depths in dB, where lower means more alike.
 */
#include "softwaretests/SoftwareTestPlugins.h"

#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

using softwarefixture::SoftwareRun;

namespace
{
// Bit 2 of the test mask, which is also the index of this test's entry in testFailure.
constexpr int twoInstances = 1 << 2;
} // namespace

TEST_F (SoftwareRun, TwoInstancesOnTheFixtures)
{
    // -300 dB: the renders are identical. Sharing the low-pass memory mixes the two probes in the
    // paired render; sharing the gain carries the second instance's Gain move into the first's
    // sound; a buffer freed by the second's destructor silences the first (0 dB: nothing cancels).
    const struct
    {
        const char* behaviour;
        bool pairDisturbed, knobsDisturb;
        double closeDb;
        bool closeBroken;
    } cases[] = {
        { "", false, false, -300.0, false },
        { "shared-static", true, true, 1.0, false },
        { "shared-buffer", false, false, 0.0, true },
    };
    for (const auto& c : cases)
    {
        // The cases share the fixture's slot, so the previous plug-in has to go before the next
        // run.
        slot.clear();
        const auto result = run ("KeldaraTestSoftware", c.behaviour, twoInstances);
        SCOPED_TRACE (c.behaviour);
        EXPECT_EQ (result.testFailure[2], "");
        EXPECT_TRUE (result.instTested);
        EXPECT_EQ (result.instRepeatDb, -300.0);
        for (const double db : { result.instFirstDb, result.instSecondDb })
        {
            if (c.pairDisturbed)
                EXPECT_GT (db, -40.0);
            else
                EXPECT_EQ (db, -300.0);
        }
        // The reported figure is the worse of the two, the one with the louder difference.
        EXPECT_EQ (result.instAudioDb, std::max (result.instFirstDb, result.instSecondDb));
        if (c.knobsDisturb)
            EXPECT_GT (result.instKnobDb, -40.0);
        else
            EXPECT_EQ (result.instKnobDb, -300.0);
        // A leak here means a parameter value that moved; shared gain changes the sound but no
        // value, so the list stays empty for it too.
        EXPECT_TRUE (result.instKnobLeaks.isEmpty());
        // A positive closeDb is only a marker for "clearly changed", as the exact depth is not
        // fixed; 0 and -300 are compared exactly.
        if (c.closeDb > 0.0)
            EXPECT_GT (result.instCloseDb, -40.0);
        else
            EXPECT_EQ (result.instCloseDb, c.closeDb);
        EXPECT_EQ (result.instCloseBroken, c.closeBroken);
    }
}

namespace
{
/** A fake whose "Level" knob is shared by every instance: a move on one shows on the others at
    their next block. */
struct SharingFake : testfakes::FakePluginInstance
{
    SharingFake() : FakePluginInstance ("Sharing", { testfakes::knob ("Level", 0.5f), testfakes::knob ("Own", 0.5f) }) {}

    using FakePluginInstance::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        auto* level = getParameters()[0];
        // The knob's own move is checked first, or the old shared value would undo it. If one
        // instance goes from 0.5 to 0.13, shared becomes 0.13; the other, still at its seen 0.5,
        // then takes 0.13.
        if (level->getValue() != seen)
            shared = level->getValue();
        else if (level->getValue() != shared)
            level->setValueNotifyingHost (shared);
        // Read again after a possible change, so that an adopted value is not taken for this
        // instance's own move at the next block.
        seen = level->getValue();
        FakePluginInstance::processBlock (buffer, midi);
    }

    static inline float shared = 0.5f;
    float seen = 0.5f;
};
} // namespace

TEST_F (SoftwareRun, KnobsSharedBetweenInstancesLeak)
{
    ASSERT_TRUE (slot.addInstance (std::make_unique<SharingFake>(), {}, "fake", -1));
    VhSoftwareResult result;
    VhSoftwareAnalyzer::runTests (slot, [] (juce::String&) { return std::make_unique<SharingFake>(); }, {}, twoInstances, result, {},
                                  {}, {});
    EXPECT_TRUE (result.instTested);
    // "Own" is not shared and must not be listed.
    EXPECT_EQ (result.instKnobLeaks, juce::StringArray ("Level"));
}

TEST_F (SoftwareRun, TwoInstancesOfASilentEffectMeasureNoSound)
{
    const auto result = run ("KeldaraTestSoftware", "silence", twoInstances);
    EXPECT_TRUE (result.instTested);
    // -999 marks a comparison that was not made, unlike -300, which is a perfect match.
    for (const double db : { result.instAudioDb, result.instFirstDb, result.instSecondDb, result.instRepeatDb, result.instKnobDb,
                             result.instCloseDb })
        EXPECT_EQ (db, -999.0);
    EXPECT_FALSE (result.instCloseBroken);
}

TEST_F (SoftwareRun, TheCleanEffectPassesBothStateTests)
{
    const auto result = run ("KeldaraTestSoftware", "", 0b110);
    EXPECT_EQ (result.testsRun, 0b110);
    // The limit is the higher of the two: a repeat at -300 allows -60, a repeat at -50 allows -38.
    EXPECT_LE (result.freshNullDb, std::max (result.freshRepeatDb + 12.0, -60.0));
    EXPECT_LE (result.instAudioDb, std::max (result.instRepeatDb + 12.0, -60.0));
    EXPECT_TRUE (result.freshLostNames.isEmpty());
    EXPECT_TRUE (result.instKnobLeaks.isEmpty());
    EXPECT_FALSE (result.instCloseBroken);
    EXPECT_FALSE (result.freshOnlyAfterPrepare);
}

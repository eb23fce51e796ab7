// One knob of our EQ measured at five positions by the real main component, settings in a
// temporary home.
#include <gtest/gtest.h>

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

namespace
{
// Every test starts from a newly built component with the EQ in slot 0 and the index of its Peak
// Gain knob found by name. A failed assertion in SetUp skips the test body.
struct ParamSweep : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> main;
    int peakGain = -1;

    // The component is destroyed here, while the temporary home still exists.
    ~ParamSweep() override { main.reset(); }

    void SetUp() override
    {
        VhSelfTestFlag::set (true);
        main = std::make_unique<VhMainComponent>();
        VhSelfTestFlag::set (false);
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
        juce::String error;
        ASSERT_TRUE (slot().loadFromPath (testplugins::ours ("KeldaraTestEQ").getFullPathName(), error, -1)) << error;
        const auto& parameters = slot().firstPlugin()->getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i]->getName (64) == "Peak Gain")
                peakGain = i;
        // Without a match the index is still -1, and knob() would index the parameter list with
        // it.
        ASSERT_GE (peakGain, 0);
    }

    VhPluginSlot& slot() { return *main->tabContext().pluginSlots().getSlot (0); }
    float knob() { return slot().firstPlugin()->getParameters()[peakGain]->getValue(); }
};
} // namespace

TEST_F (ParamSweep, PeakGainAtFivePositionsReadsItsOwnGainAt1kHzAndTheKnobComesBack)
{
    // 3 dB sits at position 27 / 48 = 0.5625, none of the five swept ones, so a knob left where
    // the sweep ended could not pass for a restored one.
    ASSERT_TRUE (testplugins::setByText (*slot().firstPlugin(), "Peak Gain", "3"));
    const auto before = knob();
    // Starting on another tab shows that the frequency tab found at the end was selected by the
    // sweep.
    main->selectTab (VhTab::compression);

    main->runs().startParamSweep (0, peakGain);
    ASSERT_TRUE (main->measurementRunning());
    ASSERT_TRUE (testsupport::waitUntil ("the sweep to end", [this] { return ! main->measurementRunning(); }, 180000));
    ASSERT_TRUE (testsupport::deliverQueuedMessages());

    EXPECT_EQ (main->viewState().currentTab(), VhTab::frequency);
    EXPECT_FALSE (main->liveControl().isOn());
    EXPECT_FLOAT_EQ (knob(), before);
    // The peak's gain at its centre is the knob's value: -24 + 48 x position dB.
    const double expected[] = { -24.0, -12.0, 0.0, 12.0, 24.0 };
    ASSERT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        const auto r = main->tab<VhFrequencyTab>().curveResults()[i];
        ASSERT_EQ (r.error, "");
        EXPECT_EQ (r.settingName, "Peak Gain");
        EXPECT_TRUE (r.settingValue.startsWith (juce::String (juce::roundToInt (expected[i])))) << r.settingValue;
        EXPECT_NEAR (r.judgedResponse()[r.nearestPointTo (1000.0)], expected[i], 0.05) << i;
    }
}

TEST_F (ParamSweep, AnIndexBeyondTheKnobListOrAMissingSlotChangesNothing)
{
    // One marked curve serves as the earlier result: resize gives one even from an empty list, and
    // a start that cleared or replaced the results would lose the mark.
    auto curves = main->tab<VhFrequencyTab>().curveResults();
    curves.resize (1);
    curves.front().error = "kept";
    main->tab<VhFrequencyTab>().takeMeasured (curves);
    const auto count = slot().firstPlugin()->getParameters().size();
    // One past the last knob, a negative knob, then slots 2, -1 and 1; the fixture loads a plug-in
    // into slot 0 only.
    for (const auto& [slotIndex, parameter] : { std::pair { 0, count }, std::pair { 0, -1 }, std::pair { 2, peakGain },
                                                 std::pair { -1, peakGain }, std::pair { 1, peakGain } })
    {
        main->runs().startParamSweep (slotIndex, parameter);
        EXPECT_FALSE (main->measurementRunning()) << slotIndex << " " << parameter;
    }
    // Messages still queued are delivered first, so a late change to the curves would show too.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    ASSERT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), 1u);
    EXPECT_EQ (main->tab<VhFrequencyTab>().curveResults().front().error, "kept");
}

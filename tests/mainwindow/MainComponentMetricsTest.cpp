// The metric groups and verdict lists of the real main component, built from records put into its
// result lists, with our test effect loaded so that its slots count as shown.
#include <gtest/gtest.h>

#include "mainwindow/VhMainComponent.h"
#include "support/AutomaticCheckup.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"
#include "uikit/KitProbes.h"
#include "verdicts/VhCompareVerdict.h"
#include "verdicts/VhDistortionVerdict.h"

#include <cmath>

namespace
{
struct ComponentWithSlots : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component = std::make_unique<VhMainComponent>();

    void SetUp() override
    {
        for (int i = 0; i < 2; ++i)
        {
            juce::String error;
            ASSERT_TRUE (component->tabContext().pluginSlots().getSlot (i)->loadFromPath (
                testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1))
                << error;
        }
        ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*component));
        component->viewState().setOverviewShown (false);
    }

    void TearDown() override
    {
        component.reset();
    }

    std::vector<VhMetricGroup> metrics() const { return component->readouts().metrics(); }

    std::vector<VhSlotVerdict> verdicts() const { return component->readouts().verdicts(); }
};

template <typename Record>
Record metricsRecord (int slot, juce::String channel = "left")
{
    Record r;
    r.slot = slot;
    r.pluginName = "KeldaraTestEffect";
    r.channel = channel;
    return r;
}

VhHarmonicsResult toneWithThd (int slot, double thdDb)
{
    auto r = metricsRecord<VhHarmonicsResult> (slot);
    r.thdDb = thdDb;
    r.thdPercent = 100.0 * std::pow (10.0, thdDb / 20.0);
    return r;
}

const VhMetric* metricLabelled (const VhMetricGroup& group, const juce::String& label)
{
    for (const auto& metric : group.metrics)
        if (metric.label == label)
            return &metric;
    return nullptr;
}
} // namespace

TEST_F (ComponentWithSlots, TwoDimensionalSweepShowsNoOtherMeasurementsNumbersOrVerdicts)
{
    component->viewState().setCurrentTab (VhTab::distortion);
    component->tab<VhDistortionTab>().takeMeasured (std::vector<VhHarmonicsResult> { toneWithThd (0, -40.0) });
    auto smpte = metricsRecord<VhImdResult> (0);
    smpte.standard = "SMPTE";
    component->tab<VhDistortionTab>().takeMeasured (std::vector<VhImdResult> { smpte });

    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::map2d);
    EXPECT_TRUE (metrics().empty());
    EXPECT_TRUE (verdicts().empty());

    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::singleTone);
    EXPECT_EQ (metrics().size(), 1u) << "the single tone still shows its own numbers";
    EXPECT_EQ (verdicts().size(), 1u);
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::imdSmpte);
    EXPECT_EQ (metrics().size(), 1u);
    EXPECT_EQ (verdicts().size(), 1u);
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::imdCcif);
    EXPECT_TRUE (metrics().empty()) << "a SMPTE record is not shown as CCIF";
}

TEST_F (ComponentWithSlots, HiddenSlotGivesNoGroupAndNoVerdict)
{
    component->viewState().setCurrentTab (VhTab::distortion);
    component->tab<VhDistortionTab>().takeMeasured (std::vector<VhHarmonicsResult> { toneWithThd (0, -40.0), toneWithThd (1, -30.0) });
    ASSERT_EQ (metrics().size(), 2u);
    ASSERT_EQ (verdicts().size(), 2u);

    component->tabContext().pluginSlots().getSlot (1)->setVisible (false);
    const auto groups = metrics();
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0].slot, 0);
    const auto list = verdicts();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].slot, 0);
}

TEST_F (ComponentWithSlots, StereoRecordsCarryTheirChannelAndFailuresTheirError)
{
    component->viewState().setCurrentTab (VhTab::distortion);
    auto failed = toneWithThd (1, -30.0);
    failed.error = "plugin produced non-finite output (NaN/inf)";
    auto right = toneWithThd (0, -46.0);
    right.channel = "right";
    component->tab<VhDistortionTab>().takeMeasured (std::vector<VhHarmonicsResult> { toneWithThd (0, -40.0), right, failed });
    const auto groups = metrics();
    ASSERT_EQ (groups.size(), 3u) << "a stereo pass gives two groups per slot";
    EXPECT_EQ (groups[0].metrics[0].value, "L");
    EXPECT_EQ (groups[1].metrics[0].value, "R");
    EXPECT_EQ (metricLabelled (groups[0], "L/R DTHD")->value, "6.00 dB");
    EXPECT_EQ (groups[2].error, failed.error);
    EXPECT_TRUE (groups[2].metrics.empty());
}

TEST_F (ComponentWithSlots, ThreeLevelsOfOneSlotMakeOneGroup)
{
    component->viewState().setCurrentTab (VhTab::frequency);
    auto a = metricsRecord<VhCurveResult> (0);
    auto b = metricsRecord<VhCurveResult> (1);
    auto a2 = a, a3 = a;
    a2.levelDb = -24.0;
    a3.levelDb = -36.0;
    component->tab<VhFrequencyTab>().takeMeasured (std::vector<VhCurveResult> { a, a2, a3, b });
    const auto groups = metrics();
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_EQ (groups[0].slot, 0);
    ASSERT_NE (metricLabelled (groups[0], "LEVELS"), nullptr);
    EXPECT_EQ (metricLabelled (groups[0], "LEVELS")->value, "3");
    EXPECT_EQ (metricLabelled (groups[1], "LEVELS"), nullptr);

    component->tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::decay);
    EXPECT_TRUE (metrics().empty()) << "the decay view reads the decay list";
}

TEST_F (ComponentWithSlots, EachSlotKeepsItsFirstMostSevereVerdict)
{
    component->viewState().setCurrentTab (VhTab::distortion);
    auto colours = toneWithThd (0, -30.0);
    auto highNotes = toneWithThd (0, -70.0);
    highNotes.aliasSpurDb = -40.0;
    auto junk = toneWithThd (0, -70.0);
    junk.worstSpurDb = -50.0;
    junk.floorDb = -140.0;
    junk.spurAboveLocalFloorDb = 20.0;
    ASSERT_EQ (distortionVerdict (colours).grade, vhgrade::ok);
    ASSERT_EQ (distortionVerdict (highNotes).grade, vhgrade::bad);
    ASSERT_EQ (distortionVerdict (junk).grade, vhgrade::bad);
    ASSERT_NE (distortionVerdict (highNotes).headline, distortionVerdict (junk).headline);

    component->tab<VhDistortionTab>().takeMeasured (std::vector<VhHarmonicsResult> { colours, highNotes, junk, toneWithThd (1, -120.0) });
    const auto list = verdicts();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0].slot, 0);
    EXPECT_EQ (list[0].verdict.headline, distortionVerdict (highNotes).headline);
    EXPECT_EQ (list[1].slot, 1);
    EXPECT_EQ (list[1].verdict.grade, vhgrade::good);
}

TEST_F (ComponentWithSlots, ComparisonTakesTheFirstUsableNullTest)
{
    component->viewState().setCurrentTab (VhTab::ab);
    VhNullResult failed;
    failed.error = "aborted";
    VhNullResult usable;
    usable.fullBandNullDb = -48.0;
    usable.channel = "right";
    component->tab<VhAbTab>().takeMeasured (std::vector<VhNullResult> { failed, usable });
    const auto list = verdicts();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].slot, -1);
    EXPECT_EQ (list[0].verdict.headline, compareVerdict (usable).headline);

    component->tabContext().pluginSlots().getSlot (1)->setVisible (false);
    const auto groups = metrics();
    ASSERT_EQ (groups.size(), 2u) << "the comparison does not ask which slots are shown";
    EXPECT_EQ (groups[0].slot, -1);
    EXPECT_EQ (groups[0].error, "aborted");
    EXPECT_EQ (groups[1].metrics[0].label, "CH");
    EXPECT_EQ (groups[1].metrics[0].value, "R");

    component->tab<VhAbTab>().takeMeasured (std::vector<VhNullResult> { failed });
    EXPECT_TRUE (verdicts().empty());
}

TEST_F (ComponentWithSlots, StressAndSoftwareHaveNoHeadlineNumbers)
{
    component->tab<VhDistortionTab>().takeMeasured (std::vector<VhHarmonicsResult> { toneWithThd (0, -40.0) });
    component->tab<VhFrequencyTab>().takeMeasured (std::vector<VhCurveResult> { metricsRecord<VhCurveResult> (0) });
    for (const auto tab : { VhTab::stress, VhTab::software })
    {
        component->viewState().setCurrentTab (tab);
        EXPECT_TRUE (metrics().empty()) << tabTitle (tab);
        EXPECT_TRUE (verdicts().empty()) << tabTitle (tab);
    }
}

TEST_F (ComponentWithSlots, MeasuredPolynomialReadsItsThdInTheGroupAndTheStrip)
{
    // Our effect as y = x + 0.1 x^2 at -6 dBFS: H2 = 0.05 A of the fundamental, -32.0 dB.
    auto& slot = *component->tabContext().pluginSlots().getSlot (0);
    auto* effect = slot.firstPlugin();
    ASSERT_NE (effect, nullptr);
    ASSERT_TRUE (testplugins::setByText (*effect, "Mode", "Polynomial"));
    ASSERT_TRUE (testplugins::setByText (*effect, "A2", "0.1"));
    slot.prepare (48000.0, 512);
    auto params = component->tab<VhDistortionTab>().harmonicsParams();
    params.checkAliasing = false;
    const auto measured = VhHarmonicsAnalyzer::run (slot, params, nullptr, {});
    ASSERT_EQ (measured.error, "");

    component->viewState().setCurrentTab (VhTab::distortion);
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::singleTone);
    component->tab<VhDistortionTab>().takeMeasured (std::vector<VhHarmonicsResult> { measured });
    const auto groups = metrics();
    ASSERT_EQ (groups.size(), 1u);
    ASSERT_NE (metricLabelled (groups[0], "THD dB"), nullptr);
    const double truth = 20.0 * std::log10 (0.05 * std::pow (10.0, -6.0 / 20.0));
    EXPECT_NEAR (metricLabelled (groups[0], "THD dB")->value.getDoubleValue(), truth, 0.3);

    // The strip given the tab's groups, in the band the window laid out for it.
    auto& strip = dynamic_cast<VhMetricsStripView&> (*testsupport::readoutSurface (*component, "metricsStrip"));
    strip.setGroups (metrics());
    auto image = kitprobes::blankImage (component->getWidth(), component->getHeight(), juce::Colour (0xff1b1b1b));
    testsupport::paintChildAlone (image, strip);
    ASSERT_FALSE (strip.readouts().empty());
    EXPECT_EQ (strip.readouts()[0].title, "THD");
    for (const auto& target : strip.readouts())
        EXPECT_TRUE (strip.getArea().contains (target.area.getCentre())) << target.title;
    const auto ink = kitprobes::boundsOfPixelsUnlike (image, juce::Colour (0xff1b1b1b));
    EXPECT_TRUE (strip.getArea().expanded (1.0f).contains (ink.toFloat())) << "the strip draws only in its band";
    kitprobes::savePng (image.getClippedImage (strip.getArea().toNearestInt().expanded (4)), "metrics-strip-component");

    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::map2d);
    strip.setGroups (metrics());
    testsupport::paintChildAlone (image, strip);
    EXPECT_TRUE (strip.readouts().empty()) << "nothing to click under the 2D map";
}

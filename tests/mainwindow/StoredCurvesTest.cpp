// Stored reference curves of the real main component over our test effect, settings in a
// temporary home.
#include <gtest/gtest.h>

#include "charts/VhChartView.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "support/AutomaticCheckup.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <cmath>

namespace
{
struct StoredCurves : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> main;

    ~StoredCurves() override { main.reset(); }

    void build (bool asSelfTest)
    {
        VhSelfTestFlag::set (asSelfTest);
        main = std::make_unique<VhMainComponent>();
        VhSelfTestFlag::set (false);
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
        auto curveParams = main->tab<VhFrequencyTab>().curveParams();
        curveParams.sweepSeconds = 1.0;
        curveParams.tailSeconds = 0.5;
        main->tab<VhFrequencyTab>().setCurveParams (curveParams);
    }

    void loadGainEffect (const juce::String& gainDb)
    {
        auto& slot = *main->tabContext().pluginSlots().getSlot (0);
        juce::String error;
        ASSERT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
        ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Mode", "Gain"));
        ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Gain", gainDb));
        ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*main));
    }

    void startFrequencyRun()
    {
        main->selectTab (VhTab::frequency);
        main->runs().startMeasurement();
        ASSERT_TRUE (main->measurementRunning());
        main->pageJobs().dropPendingCheckup();
    }

    void waitForTheJobToEnd()
    {
        ASSERT_TRUE (testsupport::waitUntil ("the job to end", [this] { return ! main->measurementRunning(); }, 120000));
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
    }

    std::vector<VhStoredCurveSet> frequencySets() const
    {
        return main->tab<VhFrequencyTab>().storedCurves();
    }

    /** The chart's traces whose labels begin with the prefix. */
    std::vector<VhChartTrace> chartTracesStartingWith (const juce::String& prefix) const
    {
        std::vector<VhChartTrace> found;
        for (const auto& trace : main->chart().getModel().traces)
            if (trace.label.startsWith (prefix))
                found.push_back (trace);
        return found;
    }

    /** The trace's y at the point nearest 1 kHz. */
    static double yAt1kHz (const VhChartTrace& trace)
    {
        auto best = trace.points.front();
        for (const auto& p : trace.points)
            if (std::abs (std::log (p.first / 1000.0)) < std::abs (std::log (best.first / 1000.0)))
                best = p;
        return best.second;
    }
};
} // namespace

TEST_F (StoredCurves, AStoredMeasurementStaysOnTheChartAndCanBeRenamedRecolouredHiddenAndDeleted)
{
    build (true);
    loadGainEffect ("6");
    startFrequencyRun();
    waitForTheJobToEnd();
    ASSERT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), 1u);
    // The finished run keeps its traces as "MEASURED" once the thread is seen to have ended,
    // which may be a timer tick after the job's end; start from an empty tab.
    ASSERT_TRUE (testsupport::waitUntil ("the measured set", [this] { return ! frequencySets().empty(); }));
    ASSERT_EQ (frequencySets().size(), 1u);
    EXPECT_EQ (frequencySets()[0].label, "MEASURED");
    main->tab<VhFrequencyTab>().setStoredCurves ({});
    main->rebuildChart();

    // A page shows no chart, so there is nothing to hold there.
    using PageSwitch = void (VhViewState::*) (bool) noexcept;
    for (const PageSwitch showPage : { &VhViewState::setOverviewShown, &VhViewState::setShootoutShown })
    {
        (main->viewState().*showPage) (true);
        main->curveStore().holdReference();
        (main->viewState().*showPage) (false);
    }
    EXPECT_TRUE (frequencySets().empty());

    main->curveStore().holdReference();
    ASSERT_EQ (frequencySets().size(), 1u);
    const auto set = frequencySets().front();
    EXPECT_EQ (set.label, "STORED 1");
    EXPECT_FALSE (set.measured);
    EXPECT_EQ (set.xTitle, "Hz");
    ASSERT_FALSE (set.traces.empty());
    EXPECT_TRUE (set.traces.front().label.endsWith (" @ 48 kHz")) << set.traces.front().label;

    // The chart's common tail draws the copy; its 1 kHz value is our effect's +6 dB gain.
    const auto drawn = chartTracesStartingWith ("STORED 1 ");
    ASSERT_EQ (drawn.size(), set.traces.size());
    EXPECT_NEAR (yAt1kHz (drawn.front()), 6.0, 0.05);
    EXPECT_EQ (juce::Colour (drawn.front().colour).getAlpha(), 0x80);

    // A second store copies the measured traces again but not the stored copies on the chart.
    ASSERT_TRUE (main->curveStore().storeTraces (false));
    ASSERT_EQ (frequencySets().size(), 2u);
    EXPECT_EQ (frequencySets()[1].label, "STORED 2");
    EXPECT_EQ (frequencySets()[1].traces.size(), frequencySets()[0].traces.size());

    // Rename: blanks keep the label, a name replaces it on the chart.
    main->curveStore().renameSet (main->tab<VhFrequencyTab>(), 0, "   ");
    EXPECT_EQ (frequencySets()[0].label, "STORED 1");
    main->curveStore().renameSet (main->tab<VhFrequencyTab>(), 0, "  Before EQ ");
    EXPECT_EQ (frequencySets()[0].label, "Before EQ");
    EXPECT_EQ (chartTracesStartingWith ("Before EQ ").size(), drawn.size());

    // Red, then the traces' own colours again.
    main->curveStore().applyMenuChoice (main->tab<VhFrequencyTab>(), 1000 + 12);
    EXPECT_EQ (frequencySets()[0].colour, 0xffff5f5fu);
    const auto red = chartTracesStartingWith ("Before EQ ");
    ASSERT_FALSE (red.empty());
    EXPECT_EQ (juce::Colour (red.front().colour).withAlpha (1.0f), juce::Colour (0xffff5f5f));
    EXPECT_NEAR (juce::Colour (red.front().colour).getFloatAlpha(), 0.7f, 0.01f);
    main->curveStore().applyMenuChoice (main->tab<VhFrequencyTab>(), 1000 + 19);
    EXPECT_EQ (frequencySets()[0].colour, 0u);

    // Hide, then delete set 0; set 1 moves up; a vanished index is ignored.
    main->curveStore().applyMenuChoice (main->tab<VhFrequencyTab>(), 1000);
    EXPECT_FALSE (frequencySets()[0].visible);
    EXPECT_TRUE (chartTracesStartingWith ("Before EQ ").empty());
    main->curveStore().applyMenuChoice (main->tab<VhFrequencyTab>(), 1002);
    ASSERT_EQ (frequencySets().size(), 1u);
    EXPECT_EQ (frequencySets()[0].label, "STORED 2");
    main->curveStore().applyMenuChoice (main->tab<VhFrequencyTab>(), 1100 + 2);
    EXPECT_EQ (frequencySets().size(), 1u);

    // Deleting all leaves the numbering where it was.
    main->curveStore().applyMenuChoice (main->tab<VhFrequencyTab>(), 2);
    EXPECT_TRUE (frequencySets().empty());
    EXPECT_TRUE (chartTracesStartingWith ("STORED").empty());
    main->curveStore().holdReference();
    ASSERT_EQ (frequencySets().size(), 1u);
    EXPECT_EQ (frequencySets()[0].label, "STORED 3");

    // A set named like the slot's letter keeps none of the slot's own traces out of the next store.
    ASSERT_TRUE (frequencySets()[0].traces.front().label.startsWith ("A ")) << frequencySets()[0].traces.front().label;
    main->curveStore().renameSet (main->tab<VhFrequencyTab>(), 0, "A");
    ASSERT_TRUE (main->curveStore().storeTraces (false));
    ASSERT_EQ (frequencySets().size(), 2u);
    EXPECT_EQ (frequencySets()[1].traces.size(), frequencySets()[0].traces.size());
}

TEST_F (StoredCurves, OnlyAnHzAxisAddsTheRateAndStressStoresNothing)
{
    build (true);
    VhChartTrace source;
    source.label = "A";
    source.colour = 0xff4fd2e8;
    EXPECT_EQ (main->curveStore().makeStoredTrace (source, {}, "Hz").label, "A @ 48 kHz");
    EXPECT_EQ (main->curveStore().makeStoredTrace (source, {}, "ms").label, "A");
    EXPECT_EQ (main->curveStore().makeStoredTrace (source, "P ", "hz").label, "P A");
    const auto copy = main->curveStore().makeStoredTrace (source, {}, "Hz");
    EXPECT_FLOAT_EQ (copy.lineWidth, 1.2f);
    EXPECT_FALSE (copy.glow);

    main->selectTab (VhTab::stress);
    main->curveStore().holdReference();
    EXPECT_TRUE (main->tab<VhStressTab>().storedCurves().empty());
    EXPECT_EQ (main->tab<VhStressTab>().lastStoredCurveNumber(), 0);
}

TEST_F (StoredCurves, AFinishedRunWithLiveAllowedKeepsMeasuredAndACancelledOneDoesNot)
{
    build (false);
    loadGainEffect ("-6");
    main->liveControl().setOn (true);

    startFrequencyRun();
    main->tabContext().measurementEngine().signalThreadShouldExit();
    waitForTheJobToEnd();
    EXPECT_TRUE (frequencySets().empty());

    startFrequencyRun();
    waitForTheJobToEnd();
    ASSERT_TRUE (testsupport::waitUntil ("the measured set", [this] { return ! frequencySets().empty(); }));
    ASSERT_EQ (frequencySets().size(), 1u);
    EXPECT_EQ (frequencySets()[0].label, "MEASURED");
    EXPECT_TRUE (frequencySets()[0].measured);
    EXPECT_NEAR (yAt1kHz (frequencySets()[0].traces.front()), -6.0, 0.05);
}

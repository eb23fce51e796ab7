// A real window on the test display, its MEASURE button clicked through the display server: when
// the run ends, the readouts beside the chart show what it measured, and the chips and the tab
// strip are the tab's, without the test telling the window anything.
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhNavigation.h"
#include "mainwindow/VhVerdictBoxView.h"
#include "support/AutomaticCheckup.h"
#include "support/DesktopWindow.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"
#include "support/XdoTool.h"

#include <gtest/gtest.h>

namespace
{
struct MeasureContentWindow : testsupport::DesktopWindow
{
    testsupport::TemporaryHome home;

    void TearDown() override { main.reset(); }

    /** Clicks MEASURE and waits for the run it starts to end and its results to be taken. */
    ::testing::AssertionResult measure()
    {
        const auto at = main->localPointToGlobal (testsupport::buttonBox (*main, "measure").getCentre()).roundToInt();
        testsupport::xdotool ({ "mousemove", juce::String (at.x), juce::String (at.y) });
        testsupport::xdotool ({ "click", "1" });
        if (auto started = testsupport::waitNudgingThePointer ("MEASURE to start a run", [this] { return main->measurementRunning(); }); ! started)
            return started;
        return testsupport::waitUntil ("the run to end", [this] { return ! main->measurementRunning(); }, 120000);
    }

    juce::StringArray labelsShown() const
    {
        juce::StringArray labels;
        for (const auto& readout : testsupport::readoutSurface (*main, "metricsStrip")->readouts())
            labels.add (readout.title);
        return labels;
    }
};
} // namespace

TEST_F (MeasureContentWindow, TheRunsEndShowsItsResultBesideTheChart)
{
    juce::String error;
    ASSERT_TRUE (main->loadPluginIntoSlot (0, testplugins::ours ("KeldaraTestEffect").getFullPathName(), error)) << error;
    ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*main));
    main->selectTab (VhTab::distortion);
    ASSERT_TRUE (main->tab<VhDistortionTab>().harmonicsResults().empty());

    ASSERT_TRUE (measure());
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    ASSERT_FALSE (main->tab<VhDistortionTab>().harmonicsResults().empty());

    // The chart page shows, its metrics strip holding the headline numbers of the new result and
    // its verdict box slot A's verdict.
    EXPECT_TRUE (main->chart().isVisible());
    juce::StringArray measured;
    for (const auto& group : main->readouts().metrics())
        for (const auto& metric : group.metrics)
            measured.add (metric.label);
    ASSERT_FALSE (measured.isEmpty());
    EXPECT_EQ (labelsShown(), measured);

    const auto& verdicts = testsupport::readoutSurface (*main, VhVerdictBoxView::componentId)->readouts();
    ASSERT_EQ (verdicts.size(), 1u);
    EXPECT_EQ (verdicts.front().title, "VERDICT");
    EXPECT_EQ (verdicts.front().slot, 0);

    // The tab's own chips and its row lit in the tab strip.
    juce::StringArray shownLabels, tabLabels;
    for (const auto& chip : testsupport::childWithId<VhChipStrip> (*main, "chips").shownChips())
        shownLabels.add (chip.label);
    for (const auto& chip : main->windowChips().allChips())
        if (! chip.rare)
            tabLabels.add (chip.label);
    ASSERT_FALSE (tabLabels.isEmpty());
    tabLabels.add ("SETUP"); // the rare ones folded
    EXPECT_EQ (shownLabels, tabLabels);
    const auto rows = testsupport::childWithId<VhNavigation> (*main, "navigation").stripRows();
    EXPECT_TRUE (std::any_of (rows.begin(), rows.end(), [] (const VhTabRow& row) { return row.title == "DISTORTION"; }));
}

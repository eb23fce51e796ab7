// The rectangles of the main component at its default and its smallest size.
#include <gtest/gtest.h>

#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhNavigation.h"
#include "support/TemporaryHome.h"
#include "support/WindowPointer.h"

namespace
{
using IRect = juce::Rectangle<int>;
using FRect = juce::Rectangle<float>;

// Pins the window's geometry in exact pixels, so a changed margin or gap shows up as a failed
// rectangle. The fixture owns a real component, and show() puts it into a chosen page, deck state
// and size before the tests read rectangles back. Those come from the computed layout, from child
// components and from button boxes, which have to agree with one another. Content that affects the
// layout, such as metric groups, is set before show().
struct Layout : ::testing::Test
{
    // Members are built in this order: the home must exist before the component, and the component
    // before the reference c.
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component = std::make_unique<VhMainComponent>();
    VhMainComponent& c = *component;

    // After the reset c refers to a destroyed component, so nothing may use it from here on.
    void TearDown() override { component.reset(); }

    VhNavigation& navigation() { return testsupport::childWithId<VhNavigation> (c, "navigation"); }
    VhChipStrip& chipStrip() { return testsupport::childWithId<VhChipStrip> (c, "chips"); }

    void show (bool onTab, bool deck, int w, int h)
    {
        c.viewState().setOverviewShown (! onTab);
        c.viewState().setDeckShown (deck);
        c.setSize (w, h);
        // setSize does not call resized when the size is unchanged, as in a second show() at 1440
        // x 900, so the new view state needs this explicit layout.
        c.resized();
    }
};
} // namespace

TEST_F (Layout, DefaultSizeOnTheOverviewAndOnATab)
{
    // Two groups of numbers above the chart: a metrics band of 2 x 22 + 4 px.
    dynamic_cast<VhMetricsStripView&> (*c.findChildWithID ("metricsStrip")).setGroups (std::vector<VhMetricGroup> (2));
    show (false, false, 1440, 900);
    EXPECT_EQ (c.getLayout().topArea, IRect (0, 0, 1440, 104));
    EXPECT_EQ (c.getLayout().chipBand, IRect (0, 840, 1440, 60));
    EXPECT_EQ (chipStrip().getPanel(), FRect (12, 840, 1416, 48));
    // The rail ends at 104 + 728 = 832, 8 px above the chip band at 840.
    EXPECT_EQ (c.getLayout().railColumn, IRect (12, 104, 148, 728));
    EXPECT_TRUE (navigation().getTabStrip().isEmpty());
    // The frame starts 8 px right of the rail (12 + 148 + 8 = 168) and ends 12 px before the
    // window's edge, at 1428.
    EXPECT_EQ (c.getLayout().chartFrame, IRect (168, 104, 1260, 728));
    EXPECT_EQ (c.slotStripPanel().getBounds(), IRect (12, 50, 1416, 44));
    EXPECT_FALSE (c.parameterDeck().isVisible());

    show (true, false, 1440, 900);
    EXPECT_EQ (navigation().getTabStrip(), FRect (168, 104, 1260, 30));
    // The tab strip takes 30 px and a gap 8, so the top moves from 104 to 142 while the bottom
    // stays at 832, leaving 690.
    EXPECT_EQ (c.getLayout().chartFrame, IRect (168, 142, 1260, 690));
    // The pages fill the frame.
    for (const auto* page : { VhFindingsPage::componentId, VhShootoutPage::componentId, VhOverviewPage::componentId })
        EXPECT_EQ (testsupport::childWithId<VhPointerSurface> (c, page).getArea(), c.getLayout().chartFrame.toFloat()) << page;
    // Inside the frame: 8 px in, the verdict row, a 4 px gap, the metrics band, then the chart.
    EXPECT_EQ (testsupport::readoutSurface (c, "verdictBox")->getArea(), FRect (178, 150, 1240, 36));
    EXPECT_EQ (testsupport::readoutSurface (c, "metricsStrip")->getArea(), FRect (178, 190, 1240, 48));
    // 586 px remain: the 690 px frame less 8 px at top and bottom, the verdict row, the gap and
    // the metrics band. The chart ends at 824.
    EXPECT_EQ (c.chart().getBounds(), IRect (178, 238, 1240, 690 - 16 - 36 - 4 - 48));

    EXPECT_EQ (testsupport::buttonBox (c, "measure"), FRect (1278, 848, 140, 32));
    EXPECT_EQ (testsupport::buttonBox (c, "live"), FRect (1188, 849, 76, 30));
    EXPECT_EQ (testsupport::buttonBox (c, "store"), FRect (1114, 849, 70, 30));
    EXPECT_EQ (testsupport::buttonBox (c, "params"), FRect (1026, 849, 84, 30));
    // The action bar's buttons: 10 px from its end, 14 px and then 4 px apart.
    EXPECT_EQ (chipStrip().getPanel().getRight() - testsupport::buttonBox (c, "measure").getRight(), 10.0f);
    EXPECT_EQ (testsupport::buttonBox (c, "measure").getX() - testsupport::buttonBox (c, "live").getRight(), 14.0f);
    EXPECT_EQ (testsupport::buttonBox (c, "live").getX() - testsupport::buttonBox (c, "store").getRight(), 4.0f);
    EXPECT_EQ (testsupport::buttonBox (c, "store").getX() - testsupport::buttonBox (c, "params").getRight(), 4.0f);
    EXPECT_EQ (testsupport::buttonBox (c, "help"), FRect (1400, 6, 28, 28));
    EXPECT_EQ (testsupport::buttonBox (c, "export"), FRect (1306, 6, 86, 28));
    EXPECT_EQ (VhNavigation::overviewRowBounds(), FRect (12, 104, 148, 56));
    EXPECT_EQ (VhNavigation::railRowBounds (0), FRect (12, 172, 148, 56));
    // Rows follow each other without gaps: 172 + 3 x 56 = 340.
    EXPECT_EQ (VhNavigation::railRowBounds (3), FRect (12, 340, 148, 56));
}

TEST_F (Layout, SmallestWindowWithTheDeck)
{
    show (true, true, 1100, 800);
    // The deck takes its width from the chart: 168 + 640 = 808, then 8 px, then the deck from 816
    // to 1088, 12 px before the edge.
    EXPECT_EQ (c.getLayout().chartFrame, IRect (168, 142, 640, 590));
    EXPECT_EQ (c.parameterDeck().getBounds(), IRect (816, 104, 272, 628));
    EXPECT_TRUE (c.parameterDeck().isVisible());

    // No show() follows, so the toggle itself has to lay the window out again.
    c.toggleParamDeck();
    EXPECT_FALSE (c.viewState().isDeckShown());
    EXPECT_FALSE (c.parameterDeck().isVisible());
    // The frame regains the deck's 272 px and the 8 px gap: 640 + 280 = 920.
    EXPECT_EQ (c.getLayout().chartFrame, IRect (168, 142, 920, 590));
}

TEST_F (Layout, ATallMetricsBandLeavesTheChartNoRoomButNeverLessAndTheBannerSitsOnTheFrameCorner)
{
    // A strip of 230 groups asks for 230 x 22 + 4 px.
    dynamic_cast<VhMetricsStripView&> (*c.findChildWithID ("metricsStrip")).setGroups (std::vector<VhMetricGroup> (230));
    show (true, false, 1440, 900);
    // The strip asks for 5064 px, but only 634 lie between its top at 190 and the frame's inner
    // bottom at 824. It is cut to that, and the chart's height stops at 0 instead of going
    // negative.
    EXPECT_EQ (c.chart().getHeight(), 0);
    EXPECT_EQ (testsupport::readoutSurface (c, "metricsStrip")->getArea().getBottom(), (float) (c.getLayout().chartFrame.getBottom() - 8));

    VhUpdateCheck::Result offer;
    offer.replied = true;
    offer.updateAvailable = true;
    offer.latest = parseVersionNumber ("2.0.0");
    offer.latestText = "2.0.0";
    c.updateOffer().takeResult (offer); // lays the banner out
    ASSERT_NE (c.updateOffer().banner(), nullptr);
    // The banner spans 950 to 1430 across and 746 to 842 down, so it covers the frame's bottom
    // right corner at (1428, 832).
    EXPECT_EQ (c.updateOffer().banner()->getBounds(), IRect (1428 - 478, 900 - 60 - 94, 480, 96));
}

TEST_F (Layout, ChipBoundsOutsideTheChipsAreEmpty)
{
    show (true, false, 1440, 900);
    EXPECT_TRUE (chipStrip().chipBounds (-1).isEmpty());
    // The chip count is the first index past the end, as -1 is the last one before the start; both
    // give an empty rectangle.
    EXPECT_TRUE (chipStrip().chipBounds ((int) chipStrip().shownChips().size()).isEmpty());
    EXPECT_EQ (vhTabEntry (VhTab::waveform).railGroup, 0);
    EXPECT_EQ (vhTabEntry (VhTab::ab).railGroup, 2);
    EXPECT_EQ (vhTabEntry (VhTab::software).railGroup, 1);
    EXPECT_EQ (vhTabEntry (VhTab::yourAudio).railGroup, 3);
}

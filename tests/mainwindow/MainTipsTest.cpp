// The hover tips of the real main component: the pointer goes through its own mouse handler, the
// dwell clock is moved by rewinding the tracker's times instead of waiting.
#include <gtest/gtest.h>

#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhNavigation.h"
#include "support/TemporaryHome.h"
#include "support/WindowPointer.h"
#include "support/WaitUntil.h"
#include "support/WindowOverlays.h"
#include "uikit/KitProbes.h"
#include "uikit/ZuFonts.h"

namespace
{
using FRect = juce::Rectangle<float>;
using FPoint = juce::Point<float>;

struct MainTips : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component;
    std::unique_ptr<testsupport::WindowPointer> pointer;

    void SetUp() override
    {
        ZuFonts::load();
        component = std::make_unique<VhMainComponent>();
        testsupport::welcomeCard (*component).markSeen();
        component->setSize (1440, 900);
        component->selectTab (VhTab::frequency);
        component->resized();
        pointer = std::make_unique<testsupport::WindowPointer> (*component);
    }

    void TearDown() override
    {
        pointer.reset();
        component.reset();
    }

    void hover (FPoint point) { pointer->hover (point); }

    VhChipStrip& chipStrip() { return testsupport::childWithId<VhChipStrip> (*component, "chips"); }

    /** Pretends the pointer came to rest this many milliseconds ago, then lets the tip clock tick. */
    void restedFor (double ms)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        testsupport::tipCard (*component).dwell().moveTime = now - ms;
        testsupport::tipCard (*component).dwell().hoverStart = now - ms;
        testsupport::tipCard (*component).refresh();
    }

    /** Lets the fade run to its end. */
    void fadeDone()
    {
        auto& tip = testsupport::tipCard (*component);
        ASSERT_TRUE (testsupport::waitUntil ("the fade to end", [&tip] {
            tip.refresh();
            return tip.fadeProgress() == 1.0f;
        }));
    }

    FRect shownTipFor (FPoint point)
    {
        hover (point);
        restedFor (1000.0);
        EXPECT_TRUE (testsupport::tipCard (*component).isTipShown());
        return testsupport::tipCard (*component).tipArea();
    }
};
} // namespace

TEST_F (MainTips, AChipShowsItsHelpAfterTheDwellAndPaintsItInsideTheWindow)
{
    const auto chips = chipStrip().shownChips();
    ASSERT_FALSE (chips.empty());
    const auto chip = chipStrip().chipBounds (0);
    const auto help = chipStrip().chipHelp (chips[0].label);
    ASSERT_TRUE (help.explanation.isNotEmpty()) << chips[0].label;

    hover (chip.getCentre());
    EXPECT_FALSE (testsupport::tipCard (*component).isTipShown());
    restedFor (850.0);
    EXPECT_FALSE (testsupport::tipCard (*component).isTipShown()) << "the dwell is 900 ms";
    restedFor (950.0);
    ASSERT_TRUE (testsupport::tipCard (*component).isTipShown());
    EXPECT_EQ (testsupport::tipCard (*component).shownTip().heading, help.heading);
    fadeDone();

    // Below the chip, or above it when the window's bottom leaves no room; always inside the window.
    const auto tip = testsupport::tipCard (*component).tipArea();
    EXPECT_TRUE (component->getLocalBounds().toFloat().reduced (6.0f).contains (tip)) << tip.toString();
    EXPECT_TRUE (tip.getY() >= chip.getBottom() + 8.0f - 0.01f || tip.getBottom() <= chip.getY() - 8.0f + 0.01f);

    auto image = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f)
                     .convertedToFormat (juce::Image::ARGB);
    kitprobes::savePng (image, "tips-chip");
    // The white title sits 14 px in and 12 px down; the body below it in blue-grey.
    int white = 0, body = 0;
    const auto titleRow = juce::Rectangle<int> ((int) tip.getX() + 14, (int) tip.getY() + 12, (int) tip.getWidth() - 28, 20);
    const auto bodyRows = juce::Rectangle<int> ((int) tip.getX() + 14, (int) tip.getY() + 37, (int) tip.getWidth() - 28,
                                                (int) tip.getHeight() - 45);
    for (int y = titleRow.getY(); y < titleRow.getBottom(); ++y)
        for (int x = titleRow.getX(); x < titleRow.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.9f)
                ++white;
    const juce::Colour blueGrey (0xffaab7d6);
    for (int y = bodyRows.getY(); y < bodyRows.getBottom(); ++y)
        for (int x = bodyRows.getX(); x < bodyRows.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - blueGrey.getRed()) < 20 && std::abs (p.getBlue() - blueGrey.getBlue()) < 20
                && std::abs (p.getGreen() - blueGrey.getGreen()) < 20)
                ++body;
        }
    EXPECT_GT (white, 30);
    EXPECT_GT (body, 100);
}

TEST_F (MainTips, JitterKeepsTheDwellAndTheNextChipIsQuick)
{
    const auto chips = chipStrip().shownChips();
    ASSERT_GE (chips.size(), 2u);
    const auto first = chipStrip().chipBounds (0).getCentre();
    hover (first);
    restedFor (500.0);
    const auto moved = testsupport::tipCard (*component).dwell().moveTime;
    hover (first + FPoint (3.0f, 0.0f));
    EXPECT_EQ (testsupport::tipCard (*component).dwell().moveTime, moved) << "3 px is jitter";
    hover (first + FPoint (0.0f, 0.0f));
    restedFor (1000.0);
    ASSERT_TRUE (testsupport::tipCard (*component).isTipShown());

    // Straight on to the neighbour: the first tip hides and the next needs only 200 ms.
    hover (chipStrip().chipBounds (1).getCentre());
    testsupport::tipCard (*component).refresh();
    EXPECT_FALSE (testsupport::tipCard (*component).isTipShown());
    restedFor (250.0);
    EXPECT_TRUE (testsupport::tipCard (*component).isTipShown());
    EXPECT_EQ (testsupport::tipCard (*component).shownTip().heading, chipStrip().chipHelp (chips[1].label).heading);
}

TEST_F (MainTips, PlacementBesideTheRailAboveTheBottomAndInsideTheRightEdge)
{
    // A rail tab's tip opens to the right of its row, top-aligned.
    const auto& navigation = testsupport::childWithId<VhNavigation> (*component, "navigation");
    const auto rows = navigation.stripRows();
    const auto bounds = navigation.stripRowBounds (rows);
    size_t row = 0;
    while (row < rows.size() && ! rows[row].tab.has_value())
        ++row;
    ASSERT_LT (row, rows.size());
    const auto tabTip = shownTipFor (bounds[row].getCentre());
    EXPECT_FLOAT_EQ (tabTip.getX(), bounds[row].getRight() + 10.0f);
    EXPECT_FLOAT_EQ (tabTip.getY(), bounds[row].getY());
    EXPECT_EQ (testsupport::tipCard (*component).shownTip().heading, tabHelp (*rows[row].tab).heading);

    // MEASURE sits in the bar along the bottom: its tip opens above it.
    hover ({ 700.0f, 500.0f });
    testsupport::tipCard (*component).dwell().clear (juce::Time::getMillisecondCounterHiRes());
    const auto measure = testsupport::buttonBox (*component, "measure");
    const auto measureTip = shownTipFor (pointer->buttonCentre ("measure"));
    EXPECT_EQ (testsupport::tipCard (*component).shownTip().heading, "MEASURE");
    EXPECT_FLOAT_EQ (measureTip.getBottom(), measure.getY() - 8.0f);

    // EXPORT is near the right edge: its tip ends 6 px inside the window.
    const auto exportTip = shownTipFor (pointer->buttonCentre ("export"));
    EXPECT_EQ (testsupport::tipCard (*component).shownTip().heading, "EXPORT");
    EXPECT_FLOAT_EQ (exportTip.getRight(), 1440.0f - 6.0f);
}

TEST_F (MainTips, APressHidesTheTipUntilThePointerMovesToAnotherElement)
{
    const auto chip = chipStrip().chipBounds (0).getCentre();
    shownTipFor (chip);
    testsupport::tipCard (*component).hideByPress();
    EXPECT_FALSE (testsupport::tipCard (*component).isTipShown());
    restedFor (2000.0);
    EXPECT_FALSE (testsupport::tipCard (*component).isTipShown()) << "still resting on the same chip";

    hover ({ 700.0f, 500.0f });
    hover (chip);
    restedFor (1000.0);
    EXPECT_TRUE (testsupport::tipCard (*component).isTipShown());

    // The end of the hover takes the tip away.
    component->setHoverTip ({}, {}, {}, {}, {}, false);
    EXPECT_FALSE (testsupport::tipCard (*component).isTipShown());
}

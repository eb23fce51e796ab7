// The rail and tab strip on their own, against a stand-in for the window: a child as large as the
// window must take the pointer on its rows and nowhere else, and a click reports what it chose
// only when it was pressed and let go on the same row and the window's overlays let it through.
#include <gtest/gtest.h>

#include "mainwindow/VhNavigation.h"
#include "support/WindowPointer.h"
#include "uikit/ZuFonts.h"

#include <optional>

namespace
{
using FPoint = juce::Point<float>;

struct Navigation : ::testing::Test
{
    VhNavigation navigation;
    VhNavigationContent shown;
    bool overlaysLetThrough = true;
    std::vector<juce::String> chosen; // what the callbacks heard, in order

    void SetUp() override
    {
        ZuFonts::load();
        navigation.setBounds (0, 0, 1440, 900);
        navigation.setTabStrip ({ 168, 104, 1260, 30 });
        showTab (VhTab::distortion);
        navigation.clickPassesOverlays = [this] { return overlaysLetThrough; };
        navigation.onTabChosen = [this] (VhTab tab) { chosen.push_back ("tab " + tabTitle (tab)); };
        navigation.onOverviewChosen = [this] { chosen.push_back ("overview"); };
        navigation.onViewChosen = [this] (VhAudioView view) { chosen.push_back ("view " + juce::String ((int) view)); };
        navigation.onShootoutChosen = [this] { chosen.push_back ("shootout"); };
    }

    /** The tab on screen, its group's rows in the strip, as the window would show them. */
    void showTab (VhTab tab, int loadedSlots = 0)
    {
        shown.overviewShown = false;
        shown.shootoutShown = false;
        shown.currentTab = tab;
        VhTabRowFacts facts;
        facts.group = vhTabEntry (tab).railGroup;
        facts.currentTab = tab;
        facts.loadedSlots = loadedSlots;
        shown.rows = buildTabRows (facts);
        navigation.setContent (shown);
        navigation.noteTabShown (tab);
    }

    FPoint rowCentre (const juce::String& title)
    {
        const auto rows = navigation.stripRows();
        const auto bounds = navigation.stripRowBounds (rows);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].title == title)
                return bounds[i].getCentre();
        ADD_FAILURE() << "no strip row " << title;
        return {};
    }

    juce::MouseEvent eventAt (FPoint point) { return testsupport::WindowPointer (navigation).eventAt (point); }

    /** Pressed at one point and let go at another; what the callbacks heard. */
    std::vector<juce::String> press (FPoint down, std::optional<FPoint> up = std::nullopt)
    {
        chosen.clear();
        navigation.mouseDown (eventAt (down));
        navigation.mouseUp (eventAt (up.value_or (down)));
        return chosen;
    }
};

using Heard = std::vector<juce::String>;
} // namespace

TEST_F (Navigation, TakesThePointerOnItsRowsOnly)
{
    struct Case
    {
        const char* what;
        FPoint point;
        bool taken;
    };
    const auto overview = VhNavigation::overviewRowBounds();
    const auto trust = VhNavigation::railRowBounds (1);
    const auto lastRow = navigation.stripRowBounds (navigation.stripRows()).back();
    const Case cases[] = {
        { "OVERVIEW entry", overview.getCentre(), true },
        { "TRUST row, its top-left corner", trust.getTopLeft(), true },
        { "TRUST row, one pixel past its right edge", { trust.getRight(), trust.getCentreY() }, false },
        { "between OVERVIEW and SOUND", { 80, 166 }, false },
        { "below the last rail row", { 80, VhNavigation::railRowBounds (3).getBottom() + 2.0f }, false },
        { "DISTORTION in the strip", rowCentre ("DISTORTION"), true },
        { "the strip's hint, right of its rows", { lastRow.getRight() + 60.0f, lastRow.getCentreY() }, false },
        { "the chart frame", { 700, 500 }, false },
        { "the header", { 700, 20 }, false },
        { "the chips' band", { 300, 870 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (navigation.hitTest ((int) c.point.x, (int) c.point.y), c.taken) << c.what;

    // On the overview page the strip is gone and takes nothing, the rail still does.
    const auto distortion = rowCentre ("DISTORTION");
    shown.overviewShown = true;
    navigation.setContent (shown);
    EXPECT_FALSE (navigation.hitTest ((int) distortion.x, (int) distortion.y)) << "strip on the overview";
    EXPECT_TRUE (navigation.hitTest ((int) trust.getCentreX(), (int) trust.getCentreY()));
}

TEST_F (Navigation, AClickReportsWhatItChoseOnlyWhenPressedAndLetGoOnTheSameRow)
{
    const auto sound = VhNavigation::railRowBounds (0), trust = VhNavigation::railRowBounds (1);

    // A rail group returns to the tab it showed last; the shown group stays on the shown tab.
    EXPECT_EQ (press (trust.getCentre()), Heard { "tab HONESTY" });
    showTab (VhTab::stress);
    showTab (VhTab::frequency);
    EXPECT_EQ (press (trust.getCentre()), Heard { "tab STRESS" });
    EXPECT_EQ (press (sound.getCentre()), Heard { "tab FREQUENCY" });

    // Anywhere inside the same row is the same row; dragged off it, or onto another, it is no click.
    EXPECT_EQ (press (trust.getTopLeft().translated (2, 2), trust.getCentre()), Heard { "tab STRESS" });
    EXPECT_EQ (press (trust.getCentre(), FPoint (700, 500)), Heard {});
    EXPECT_EQ (press (trust.getCentre(), sound.getCentre()), Heard {});

    // A strip row chooses its tab; the overview entry the overview, but not from a page.
    EXPECT_EQ (press (rowCentre ("WAVEFORM")), Heard { "tab WAVEFORM" });
    EXPECT_EQ (press (VhNavigation::overviewRowBounds().getCentre()), Heard { "overview" });
    shown.shootoutShown = true;
    navigation.setContent (shown);
    EXPECT_EQ (press (VhNavigation::overviewRowBounds().getCentre()), Heard {});
    shown.shootoutShown = false;
    navigation.setContent (shown);

    // A click an overlay takes (the shortcut card, a popup) ends there.
    overlaysLetThrough = false;
    EXPECT_EQ (press (rowCentre ("WAVEFORM")), Heard {});
    overlaysLetThrough = true;
}

TEST_F (Navigation, RefusedRowsTakeNoClickAndTheShootoutRowOpensItsPageOnce)
{
    // One slot loaded: SHOOTOUT is refused, with its reason for the hover line.
    showTab (VhTab::ab, 1);
    const auto shootout = rowCentre ("SHOOTOUT");
    navigation.mouseMove (eventAt (shootout));
    EXPECT_EQ (navigation.getHovered().row, (int) navigation.stripRows().size() - 1);
    EXPECT_FALSE (navigation.getHovered().rowEnabled);
    EXPECT_EQ (navigation.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (press (shootout), Heard {});

    showTab (VhTab::ab, 2);
    EXPECT_EQ (press (shootout), Heard { "shootout" });
    shown.shootoutShown = true;
    navigation.setContent (shown);
    EXPECT_EQ (press (shootout), Heard {}) << "the page is already up";

    // YOUR AUDIO's rows choose a view; a view that needs the user's file is refused without one.
    showTab (VhTab::yourAudio);
    EXPECT_EQ (press (rowCentre ("PITCH")), Heard { "view " + juce::String ((int) VhAudioView::pitch) });
    shown.rows = [] {
        VhTabRowFacts facts;
        facts.group = 3;
        facts.currentTab = VhTab::yourAudio;
        facts.materialSignal = VhAudioSignal::pinkNoise;
        return buildTabRows (facts);
    }();
    navigation.setContent (shown);
    EXPECT_EQ (press (rowCentre ("PITCH")), Heard {});
    EXPECT_EQ (press (rowCentre ("SPECTRUM")), Heard { "view " + juce::String ((int) VhAudioView::spectrum) });
}

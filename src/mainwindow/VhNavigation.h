#pragma once

#include "charts/VhTabs.h"
#include "mainwindow/VhTabRows.h"
#include "mainwindow/VhTipOffer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

/** What the navigation shows: the page on screen, the shown tab and the tab strip's rows. */
struct VhNavigationContent
{
    bool overviewShown = true;
    bool shootoutShown = false;
    VhTab currentTab = vhTabTable().front().tab;
    std::vector<VhTabRow> rows; // the tab strip's rows for the rail group shown
};

/** The rail at the window's left (its OVERVIEW entry and the four question groups) and the tab
    strip above the chart. A child as large as the window that takes the pointer only on its rows,
    so that it paints and hits in the window's own coordinates. The window gives it what it shows
    whenever that changes; it keeps its own hover and reports a click on a row through its
    callbacks. */
class VhNavigation final : public juce::Component
{
public:
    VhNavigation();

    /** The window's part of a click; false when the click ends there. */
    std::function<bool()> clickPassesOverlays;
    std::function<void (VhTab)> onTabChosen;
    /** The OVERVIEW entry, clicked while neither page is shown. */
    std::function<void()> onOverviewChosen;
    std::function<void (VhAudioView)> onViewChosen;
    /** The SHOOTOUT row, clicked while the shootout page is not shown. */
    std::function<void()> onShootoutChosen;
    /** The hovered row's tip; no tip id and no pointer when nothing is hovered any more. */
    VhTipOffer onHoverTip;

    /** What it shows now. */
    void setContent (VhNavigationContent contentToShow) { showing = std::move (contentToShow); }
    /** The tab strip's area; empty while the overview shows. */
    void setTabStrip (juce::Rectangle<float> area) noexcept { tabStrip = area; }
    juce::Rectangle<float> getTabStrip() const noexcept { return tabStrip; }
    /** A tab was shown: a click on its rail group returns to it. */
    void noteTabShown (VhTab tab);
    /** The tab each rail group showed last, by group. */
    const std::array<VhTab, 4>& getGroupTabs() const noexcept { return groupTabs; }

    static juce::Rectangle<float> overviewRowBounds();
    static juce::Rectangle<float> railRowBounds (int group);
    /** The rows of the tab strip, none while the overview shows. */
    std::vector<VhTabRow> stripRows() const;
    /** One rectangle per row, left to right in the tab strip. */
    std::vector<juce::Rectangle<float>> stripRowBounds (const std::vector<VhTabRow>& rows) const;
    /** Where to click to reach a tab: its row in the tab strip, else its rail group's row. */
    juce::Rectangle<float> placeOf (VhTab tab) const;

    /** A row under the pointer: a rail group, a strip row or the OVERVIEW entry. */
    struct Hit
    {
        int railGroup = -1;
        int row = -1;
        std::optional<VhTab> tab; // the measuring tab the strip row selects
        bool rowEnabled = false;
        bool overview = false;
        bool operator== (const Hit&) const = default;
    };
    Hit getHovered() const noexcept { return hovered; }

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    VhNavigationContent showing;
    static constexpr int railRowHeight = 56;

    juce::Rectangle<float> tabStrip;
    std::array<VhTab, 4> groupTabs = vhRailGroupFirstTabs();
    Hit hovered;
    std::optional<Hit> pressed; // what the press of the click now under way fell on

    Hit hitAt (juce::Point<float> point) const;
    bool isRow (const Hit& hit) const;
    void repaintHoverOf (const Hit& hit);
    void offerTip (const Hit& hit, juce::Point<float> pointer);
    void rowClicked (const VhNavigationContent& shown, int index);
    void paintTabStrip (juce::Graphics& g, const std::vector<VhTabRow>& rows);
};

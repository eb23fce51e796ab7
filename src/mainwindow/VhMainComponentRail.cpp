/*
 * Lays out and paints the navigation, a rail of groups and a strip of tab rows, and acts on clicks
 * in the strip. tabRows rebuilds the rows from the current state on each call, and tabRowBounds
 * gives one rectangle per row in the same order. Hovering and clicking refer to rows by index, so
 * an index means something just for rows built from the same state. On the overview the strip is
 * not painted, and actionBounds points at the rail instead.
 */
#include "mainwindow/VhMainComponent.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuIcons.h"

using juce::Justification;
using juce::Rectangle;

namespace
{
/** The rail group drawn as chosen: COMPARE on the shootout page, none on the overview. */
int activeRailGroup (const VhMainComponent& c)
{
    if (c.isShootoutShown())
        return 2;
    // -1 matches no index in paintNavigation's loop, so no group is highlighted.
    if (c.isOverviewShown())
        return -1;
    return vhTabEntry (c.getCurrentTab()).railGroup;
}
} // namespace

std::vector<VhTabRow> VhMainComponent::tabRows() const
{
    VhTabRowFacts facts;
    // The shootout page belongs to group 2 whatever the current tab is, in line with
    // activeRailGroup.
    facts.group = shootoutShown ? 2 : vhTabEntry (currentTab).railGroup;
    facts.currentTab = currentTab;
    facts.shootoutShown = shootoutShown;
    facts.loadedSlots = slotManager->loadedSlotCount();
    facts.anySlotIsInstrument = anySlotIsInstrument();
    facts.materialSignal = tab<VhYourAudioTab>().materialSignal();
    facts.materialView = tab<VhYourAudioTab>().materialView();
    return buildTabRows (facts);
}

std::vector<Rectangle<float>> VhMainComponent::tabRowBounds (const std::vector<VhTabRow>& rows) const
{
    std::vector<Rectangle<float>> bounds;
    auto x = tabStrip.getX();
    for (const auto& row : rows)
    {
        // Size 12 and tracking 1.2 must match what paintTabStrip draws, or titles no longer fit
        // their pills. A title 61.3 wide is rounded up to 62 and gets a pill of 88; the next one
        // starts 92 further on.
        const auto width = std::ceil (trackedTextWidth (row.title, 12.0f, 1.2f)) + 26.0f;
        bounds.emplace_back (x, tabStrip.getY(), width, tabStrip.getHeight());
        x += width + 4.0f;
    }
    return bounds;
}

void VhMainComponent::paintNavigation (juce::Graphics& g)
{
    drawRailEntry (g, overviewRowBounds(), "chart-bar", "OVERVIEW", "the verdict", overviewShown,
                   isHoverInside (overviewRowBounds()));
    const auto active = activeRailGroup (*this);
    for (int i = 0; i < 4; ++i)
    {
        const auto& group = railGroups()[(size_t) i];
        drawRailEntry (g, railRowBounds (i), group.icon, group.title, group.subtitle, i == active, i == hoveredRailGroup);
    }
    if (! overviewShown)
        paintTabStrip (g);
}

// Active takes precedence over hovered: an active entry gets the tinted box and side bar but no
// hover wash. Both states brighten the text.
void VhMainComponent::drawRailEntry (juce::Graphics& g, Rectangle<float> r, const juce::String& icon,
                                     const juce::String& title, const juce::String& subtitle, bool active, bool hovered)
{
    auto titleColour = ZuColours::textMuted;
    auto subtitleColour = ZuColours::dim;
    if (active)
    {
        // 0x24 is 36 of 255, about 14 % opacity for the fill; 0x47 is about 28 % for the outline.
        g.setColour (ZuColours::neutral.withAlpha ((juce::uint8) 0x24));
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (ZuColours::neutral.withAlpha ((juce::uint8) 0x47));
        g.drawRoundedRectangle (r.reduced (0.5f), 6.0f, 1.0f);
        g.setColour (ZuColours::text);
        g.fillRoundedRectangle ({ r.getX() + 1.0f, r.getY() + 12.0f, 3.0f, r.getHeight() - 24.0f }, 1.5f);
    }
    else if (hovered)
    {
        ZuHouseTheme::drawHoverWash (g, r, 1.0f, 6.0f);
    }
    if (active || hovered)
    {
        titleColour = ZuColours::text;
        subtitleColour = ZuColours::textMuted;
    }

    const auto middle = r.getY() + r.getHeight() / 2.0f;
    ZuIcons::draw (g, icon, r.getX() + 14.0f, middle - 7.0f, 14.0f, titleColour);

    // Leaves 36 for the icon side and 6 at the right end: a rail entry 160 wide has 118 for text.
    // Below 42 the width stays at 0 instead of turning negative.
    const auto width = std::max (std::max (r.getWidth() - 36.0f, 0.0f) - 6.0f, 0.0f);
    g.setColour (titleColour);
    drawFittedLabel (g, title, { r.getX() + 36.0f, middle - 15.0f, width, 16.0f }, Justification::centredLeft, 12.0f, 1.2f);
    g.setColour (subtitleColour);
    g.setFont (ZuFonts::font (12, 500));
    g.drawText (subtitle, Rectangle<float> (r.getX() + 36.0f, middle + 2.0f, width, 16.0f), Justification::centredLeft, true);
}

void VhMainComponent::paintTabStrip (juce::Graphics& g)
{
    const auto rows = tabRows();
    const auto bounds = tabRowBounds (rows);
    int lastActive = -1;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto disabled = row.isDisabled();
        // A disabled row gets no hover look, yet hoveredGroupTab still selects it for the hint
        // further down.
        const auto hovered = (int) i == hoveredGroupTab && ! disabled;
        if (row.active)
            lastActive = (int) i;
        // Fades pill and title as one. The title's own 0.6 alpha comes on top, which leaves it at
        // about 0.27. The layer must be ended in the same pass, or later rows would be drawn into
        // it.
        if (disabled)
            g.beginTransparencyLayer (0.45f);
        ZuHouseTheme::drawTogglePill (g, bounds[i], 5.0f, row.active ? 1.0f : 0.0f, ZuColours::accent, hovered ? 1.0f : 0.0f);
        auto colour = ZuColours::textMuted;
        if (disabled)
            colour = ZuColours::dim.withAlpha (0.6f);
        else if (row.active || hovered)
            colour = ZuColours::text;
        g.setColour (colour);
        g.setFont (ZuFonts::font (12, 700));
        ZuHouseTheme::drawTrackedText (g, row.title, bounds[i], Justification::centred, 1.2f);
        if (disabled)
            g.endTransparencyLayer();
    }

    // The hovered row's line (its reason when it is disabled), else the chosen row's.
    const auto hinted = hoveredGroupTab >= 0 && hoveredGroupTab < (int) rows.size() ? hoveredGroupTab : lastActive;
    if (hinted < 0 || bounds.empty())
        return;
    const auto left = bounds.back().getRight() + 14.0f;
    const auto right = tabStrip.getRight() - 4.0f;
    // The hint is dropped when there is too little room. With the strip ending at 900, a last row
    // ending at 740 leaves 142 and the hint is drawn; one ending at 745 leaves 137 and it is not.
    if (right - left <= 140.0f)
        return;
    const auto& row = rows[(size_t) hinted];
    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (12, 500));
    g.drawText (row.isDisabled() ? row.disabledReason : row.hint,
                Rectangle<float> (left, tabStrip.getY(), right - left, tabStrip.getHeight()), Justification::centredLeft,
                true);
}

// The rows are built afresh, so the index is checked against the present state. Clicks outside the
// list or on a disabled row do nothing.
void VhMainComponent::tabRowClicked (int index)
{
    const auto rows = tabRows();
    if (index < 0 || index >= (int) rows.size() || rows[(size_t) index].isDisabled())
        return;
    const auto& row = rows[(size_t) index];
    if (row.tab.has_value())
    {
        selectTab (*row.tab);
    }
    else if (row.view.has_value())
    {
        tab<VhYourAudioTab>().setView (*row.view);
    }
    else if (row.shootout && ! shootoutShown)
    {
        // Starting the shootout itself belongs to the shootout run; with a result at hand the
        // page opens.
        if (! tab<VhAbTab>().nullResults().empty() && tab<VhAbTab>().nullResults().front().error.isEmpty())
        {
            // Reached when the first null result carries no error; otherwise the click has no
            // effect. overviewShown has to be cleared as well, because paintNavigation skips the
            // strip while it is set.
            overviewShown = false;
            shootoutShown = true;
            closeExplanation();
            bringLiveInLine();
            repaint();
        }
    }
}

// Gives the place on screen that leads to a tab: its row when the strip shows one, else its
// group's rail entry. Rows without a tab hold an empty optional and so never match.
Rectangle<float> VhMainComponent::actionBounds (VhTab tab)
{
    if (! overviewShown)
    {
        const auto rows = tabRows();
        const auto bounds = tabRowBounds (rows);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].tab == tab)
                return bounds[i];
    }
    return railRowBounds (vhTabEntry (tab).railGroup);
}

/*
 * Draws the rail and the tab strip as one component without child buttons, and turns clicks on
 * them into callbacks. Row boxes are computed from the content being shown, and painting, hit
 * testing and tips share the same box functions, so a row is hit where it is drawn. Pointer moves
 * update the hovered hit, a press is remembered, and a release on the same row reports the choice;
 * the page itself is changed by whoever listens. The tabs noted as shown decide which one a click
 * on a rail group reopens.
 */
#include "mainwindow/VhNavigation.h"

#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhTrackedText.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuIcons.h"

#include <utility>

using juce::Justification;
using juce::Rectangle;

namespace
{
const VhHelpEntry overviewEntryTip { "OVERVIEW - the verdict surface",
                                     "The character sheet of every loaded plugin: one overall grade plus the distortion, "
                                     "frequency and honesty verdicts, built from the CHECKUP. The analyzer tabs below are its "
                                     "drill-downs. With two plugins loaded it also hosts the A-vs-B shootout." };

/** The rail group drawn as chosen: COMPARE on the shootout page, none on the overview. */
int activeRailGroup (const VhNavigationContent& shown)
{
    // The shootout wins over the other flags and over the current tab. The -1 for the overview
    // equals no index in the paint loop, so no group is lit.
    if (shown.shootoutShown)
        return 2;
    if (shown.overviewShown)
        return -1;
    return vhTabEntry (shown.currentTab).railGroup;
}

void drawRailEntry (juce::Graphics& g, Rectangle<float> r, const juce::String& icon, const juce::String& title,
                    const juce::String& subtitle, bool active, bool hovered)
{
    auto titleColour = ZuColours::textMuted;
    auto subtitleColour = ZuColours::dim;
    // Chosen goes before hovered: a chosen row gets no hover wash, though both states share the
    // brighter text.
    if (active)
    {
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

    // The text starts 36 pixels in and keeps 6 free at the right, so a row 148 wide leaves 106.
    // The clamps stop a narrower row from giving a negative width.
    const auto width = std::max (std::max (r.getWidth() - 36.0f, 0.0f) - 6.0f, 0.0f);
    g.setColour (titleColour);
    drawFittedLabel (g, title, { r.getX() + 36.0f, middle - 15.0f, width, 16.0f }, Justification::centredLeft, 12.0f, 1.2f);
    g.setColour (subtitleColour);
    g.setFont (ZuFonts::font (12, 500));
    g.drawText (subtitle, Rectangle<float> (r.getX() + 36.0f, middle + 2.0f, width, 16.0f), Justification::centredLeft, true);
}
} // namespace

VhNavigation::VhNavigation()
{
    setComponentID ("navigation");
    // The window keeps the keyboard: its shortcuts work whichever row was clicked last.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void VhNavigation::noteTabShown (VhTab tab)
{
    // Each group keeps the tab last shown in it, and a later click on the group reads it back. The
    // table's group number is used as an index without a check.
    groupTabs[(size_t) vhTabEntry (tab).railGroup] = tab;
}

Rectangle<float> VhNavigation::overviewRowBounds()
{
    return { 12.0f, 104.0f, 148.0f, (float) railRowHeight };
}

Rectangle<float> VhNavigation::railRowBounds (int group)
{
    // Rows follow each other without a gap: group 2 starts two row heights below 172. Hit testing
    // and painting both count on groups 0 to 3.
    return { 12.0f, 172.0f + (float) (railRowHeight * group), 148.0f, (float) railRowHeight };
}

std::vector<VhTabRow> VhNavigation::stripRows() const
{
    // The overview has no tab strip, and the empty list keeps its undrawn rows from being hit or
    // given a tip.
    return showing.overviewShown ? std::vector<VhTabRow>() : showing.rows;
}

std::vector<Rectangle<float>> VhNavigation::stripRowBounds (const std::vector<VhTabRow>& rows) const
{
    std::vector<Rectangle<float>> bounds;
    auto x = tabStrip.getX();
    for (const auto& row : rows)
    {
        // Size and tracking must match those used for painting the title, or it no longer fits its
        // pill. A title 61.3 wide is rounded up to 62 and gets a box of 88; the next row starts 92
        // further on.
        const auto width = std::ceil (trackedTextWidth (row.title, 12.0f, 1.2f)) + 26.0f;
        bounds.emplace_back (x, tabStrip.getY(), width, tabStrip.getHeight());
        x += width + 4.0f;
    }
    return bounds;
}

Rectangle<float> VhNavigation::placeOf (VhTab tab) const
{
    const auto rows = stripRows();
    const auto bounds = stripRowBounds (rows);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].tab == tab)
            return bounds[i];
    // A tab whose row is not in the strip, as on the overview, is placed at its group in the rail.
    return railRowBounds (vhTabEntry (tab).railGroup);
}

VhNavigation::Hit VhNavigation::hitAt (juce::Point<float> point) const
{
    Hit hit;
    for (int i = 0; i < 4; ++i)
        if (railRowBounds (i).contains (point))
            hit.railGroup = i;

    const auto rows = stripRows();
    const auto bounds = stripRowBounds (rows);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (! bounds[i].contains (point))
            continue;
        // A disabled row is still a hit, only marked as not enabled, because hovering it has to
        // show its reason. The tab stays empty for rows that stand for a view or the shootout.
        hit.row = (int) i;
        hit.tab = rows[i].tab;
        hit.rowEnabled = ! rows[i].isDisabled();
    }

    hit.overview = overviewRowBounds().contains (point);
    return hit;
}

bool VhNavigation::isRow (const Hit& hit) const
{
    return hit.railGroup >= 0 || hit.row >= 0 || hit.overview;
}

// Answering false lets JUCE pass the mouse to whatever lies behind, so this component can cover
// other parts of the window without blocking them. The gaps between the tab rows count as outside
// too.
bool VhNavigation::hitTest (int x, int y)
{
    // The rows lie in the rail and the tab strip: elsewhere no row needs building.
    const juce::Point<float> point ((float) x, (float) y);
    // The union of the topmost and the lowest row spans the whole rail.
    const auto rail = overviewRowBounds().getUnion (railRowBounds (3));
    return (rail.contains (point) || tabStrip.contains (point)) && isRow (hitAt (point));
}

void VhNavigation::paint (juce::Graphics& g)
{
    const auto& shown = showing;

    // The rail's separator under the OVERVIEW entry.
    g.setColour (ZuColours::outline.withAlpha (0.8f));
    g.fillRect (Rectangle<float> (22, 166, 128, 1));

    drawRailEntry (g, overviewRowBounds(), "chart-bar", "OVERVIEW", "the verdict", shown.overviewShown, hovered.overview);
    const auto active = activeRailGroup (shown);
    for (int i = 0; i < 4; ++i)
    {
        const auto& group = railGroups()[(size_t) i];
        drawRailEntry (g, railRowBounds (i), group.icon, group.title, group.subtitle, i == active, i == hovered.railGroup);
    }
    if (! shown.overviewShown)
        paintTabStrip (g, shown.rows);
}

void VhNavigation::paintTabStrip (juce::Graphics& g, const std::vector<VhTabRow>& rows)
{
    const auto bounds = stripRowBounds (rows);
    int lastActive = -1;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto disabled = row.isDisabled();
        const auto lit = (int) i == hovered.row && ! disabled;
        if (row.active)
            lastActive = (int) i;
        // The layer fades pill and title as one. It must be closed under the same condition
        // further down, or the graphics context stays unbalanced.
        if (disabled)
            g.beginTransparencyLayer (0.45f);
        ZuHouseTheme::drawTogglePill (g, bounds[i], 5.0f, row.active ? 1.0f : 0.0f, ZuColours::accent, lit ? 1.0f : 0.0f);
        auto colour = ZuColours::textMuted;
        if (disabled)
            colour = ZuColours::dim.withAlpha (0.6f);
        else if (row.active || lit)
            colour = ZuColours::text;
        g.setColour (colour);
        g.setFont (ZuFonts::font (12, 700));
        ZuHouseTheme::drawTrackedText (g, row.title, bounds[i], Justification::centred, 1.2f);
        if (disabled)
            g.endTransparencyLayer();
    }

    // The hovered row's line (its reason when it is disabled), else the chosen row's.
    const auto hinted = hovered.row >= 0 && hovered.row < (int) rows.size() ? hovered.row : lastActive;
    // A hovered index left from a longer list was already replaced by the active row, so what
    // passes here is a valid index.
    if (hinted < 0 || bounds.empty())
        return;
    const auto left = bounds.back().getRight() + 14.0f;
    const auto right = tabStrip.getRight() - 4.0f;
    // The line is shown only where it has more than 140 pixels: rows ending at 700 in a strip
    // ending at 860 leave 856 - 714 = 142, just enough.
    if (right - left <= 140.0f)
        return;
    const auto& row = rows[(size_t) hinted];
    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (12, 500));
    g.drawText (row.isDisabled() ? row.disabledReason : row.hint,
                Rectangle<float> (left, tabStrip.getY(), right - left, tabStrip.getHeight()), Justification::centredLeft,
                true);
}

void VhNavigation::repaintHoverOf (const Hit& hit)
{
    // A lit row's glow reaches three pixels beyond its box, and its edge pixels are blended; the
    // tab strip also shows the hovered row's line.
    const auto area = [this] (Rectangle<float> lit) { repaint (lit.getSmallestIntegerContainer().expanded (4)); };
    if (hit.railGroup >= 0)
        area (railRowBounds (hit.railGroup));
    if (hit.row >= 0)
        area (tabStrip);
    if (hit.overview)
        area (overviewRowBounds());
}

void VhNavigation::offerTip (const Hit& hit, juce::Point<float> pointer)
{
    if (onHoverTip == nullptr)
        return;
    // Rows for a view or the shootout carry no tab and drop through to the empty offer at the end.
    if (hit.tab.has_value())
    {
        const auto bounds = stripRowBounds (stripRows());
        if (hit.row < (int) bounds.size())
        {
            const auto help = tabHelp (*hit.tab);
            onHoverTip ("tab" + juce::String (vhTabIndex (*hit.tab)), help.heading, help.explanation,
                        bounds[(size_t) hit.row], pointer, true);
            return;
        }
    }
    if (hit.railGroup >= 0)
    {
        const auto& group = railGroups()[(size_t) hit.railGroup];
        onHoverTip ("group" + juce::String (hit.railGroup), group.title, group.help, railRowBounds (hit.railGroup), pointer,
                    false);
        return;
    }
    if (hit.overview)
    {
        onHoverTip ("homebtn", overviewEntryTip.heading, overviewEntryTip.explanation, overviewRowBounds(), pointer, false);
        return;
    }
    // The empty texts tell the listener that the pointer is on nothing with a tip, so an earlier
    // one need not stay.
    onHoverTip ({}, {}, {}, {}, pointer, false);
}

void VhNavigation::mouseEnter (const juce::MouseEvent& event)
{
    mouseMove (event);
}

void VhNavigation::mouseMove (const juce::MouseEvent& event)
{
    const auto hit = hitAt (event.position);
    // Only a change of row repaints, and then both the row left and the row entered. The tip is
    // offered on every move, since it is handed the pointer's position.
    if (! (hit == hovered))
    {
        repaintHoverOf (hovered);
        repaintHoverOf (hit);
        hovered = hit;
    }
    const auto clickable = hit.tab.has_value() || hit.overview || hit.railGroup >= 0 || (hit.row >= 0 && hit.rowEnabled);
    setMouseCursor (clickable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    offerTip (hit, event.position);
}

void VhNavigation::mouseExit (const juce::MouseEvent&)
{
    // Repainted before the hit is cleared, because the areas to refresh come from it.
    repaintHoverOf (hovered);
    hovered = {};
    if (onHoverTip != nullptr)
        onHoverTip ({}, {}, {}, {}, {}, false);
}

void VhNavigation::mouseDown (const juce::MouseEvent& event)
{
    pressed = hitAt (event.position);
}

void VhNavigation::mouseUp (const juce::MouseEvent& event)
{
    // A press dragged off its row and let go elsewhere is no click: it acts on neither.
    const auto hit = hitAt (event.position);
    // Taking the press out and clearing it in one step keeps it from counting for a later release.
    // A release with no remembered press is judged by its own position alone.
    const auto pressedOn = std::exchange (pressed, std::nullopt);
    if ((pressedOn.has_value() && ! (*pressedOn == hit)) || ! isRow (hit))
        return;
    // When this callback is set it can still drop the click by answering false; it is asked before
    // any choice is reported.
    if (clickPassesOverlays != nullptr && ! clickPassesOverlays())
        return;

    // A choice hands the navigation new content: the click works from a copy.
    const auto shown = showing;
    if (hit.overview)
    {
        // The row acts only from a chart page: on the overview and on the shootout page a click
        // does nothing.
        if (! shown.overviewShown && ! shown.shootoutShown && onOverviewChosen != nullptr)
            onOverviewChosen();
        return;
    }
    if (hit.railGroup >= 0)
    {
        // The current tab's own group reports that tab again, even while another page covers it;
        // any other group reports the tab last noted for it.
        const auto group = hit.railGroup;
        if (onTabChosen != nullptr)
            onTabChosen (group == vhTabEntry (shown.currentTab).railGroup ? shown.currentTab : groupTabs[(size_t) group]);
        return;
    }
    if (! shown.overviewShown)
        rowClicked (shown, hit.row);
}

void VhNavigation::rowClicked (const VhNavigationContent& shown, int index)
{
    // Disabled rows do arrive here, since hit testing reports them, and are turned away.
    if (index < 0 || index >= (int) shown.rows.size() || shown.rows[(size_t) index].isDisabled())
        return;
    // This refers into the caller's copy, so it stays valid when a callback replaces the content
    // being shown.
    const auto& row = shown.rows[(size_t) index];
    // A row stands for one thing, tried in the order tab, view, shootout; the shootout is not
    // reported again while its page is already shown.
    if (row.tab.has_value())
    {
        if (onTabChosen != nullptr)
            onTabChosen (*row.tab);
    }
    else if (row.view.has_value())
    {
        if (onViewChosen != nullptr)
            onViewChosen (*row.view);
    }
    else if (row.shootout && ! shown.shootoutShown && onShootoutChosen != nullptr)
    {
        onShootoutChosen();
    }
}

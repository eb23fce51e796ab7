/*
 * Lays out and paints one card per result, with a header and a table of findings. layOutReadouts
 * stores each card's geometry in cards and returns the click targets made from the same
 * rectangles; paintContent later draws from that stored geometry. Entry i of cards belongs to
 * entry i of content.cards, and both passes depend on this pairing. A failed result keeps its card
 * but shows only its name and error.
 */
#include "mainwindow/VhFindingsPage.h"

#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

using juce::Justification;
using juce::Rectangle;

namespace
{
// The lighter red is for text, the error line and the badges of kind 1; the dots beside the rows
// use the plain danger colour.
const juce::Colour badText = ZuColours::danger.brighter (0.25f);

// Cuts a strip off the top of area and shrinks area by it. Asked for 22 of a remaining 10, it
// returns 10 and leaves area empty, so the later parts of a short card get no height instead of
// running over its edge.
Rectangle<float> takeTop (Rectangle<float>& area, float height)
{
    return area.removeFromTop (std::min (height, area.getHeight()));
}
} // namespace

VhFindingsPage::VhFindingsPage() : VhReadoutSurface (componentId) {}

void VhFindingsPage::setContent (VhFindingsContent contentToShow)
{
    content = std::move (contentToShow);
    relayout();
}

std::vector<VhExplainTarget> VhFindingsPage::layOutReadouts (Rectangle<float> areaInParent)
{
    std::vector<VhExplainTarget> targets;
    // Cleared before the early return, so that empty content leaves no old geometry behind for
    // painting.
    cards.clear();
    glossaryArea = {};
    if (content.cards.empty())
        return targets;

    // The card column: a card per result with its header and, when it did not fail, its rows;
    // the glossary below a single card when it has room.
    const auto column = resultCardColumn (areaInParent, (int) content.cards.size());
    for (size_t i = 0; i < content.cards.size(); ++i)
    {
        const auto& card = content.cards[i];
        // Added before the failure test, so a failed result also takes its place and the indexes
        // stay paired.
        auto& layout = cards.emplace_back();
        layout.card = column.cards[i];
        auto area = cardContent (layout.card);

        // The header: the plug-in's name, then its failure or its verdict.
        layout.nameRow = takeTop (area, 22);
        takeTop (area, 6);
        if (card.error.isNotEmpty())
        {
            layout.errorRow = takeTop (area, 24);
            // A failed card returns no click targets, and its verdict and table rectangles stay
            // empty; painting skips them by testing the same error text.
            continue;
        }
        // Leaves room for the 12 pixel verdict dot at the left edge and a gap of 10.
        layout.textLeft = std::min (22.0f, area.getWidth());
        layout.verdictLine = takeTop (area, 26);
        const auto& verdict = card.verdict;
        VhExplainTarget target;
        target.area = layout.verdictLine;
        target.title = "VERDICT";
        target.value = verdict.headline;
        target.detail = verdict.detail;
        target.grade = verdict.grade;
        target.slot = card.slot;
        target.problems = verdict.problems;
        target.notes = verdict.notes;
        targets.push_back (target);
        // The row is taken only when there is a detail; otherwise the table moves up by its 18
        // pixels.
        if (verdict.detail.isNotEmpty())
            layout.detailRow = takeTop (area, 18).withTrimmedLeft (layout.textLeft);
        takeTop (area, 8);

        // The findings table; each row is a readout.
        layout.table = area;
        // The table's area is already stored, so a card without findings still shows an empty
        // well.
        if (card.rows.empty())
            continue;
        auto inner = Rectangle<float> (area.getX() + 10.0f, area.getY() + 4.0f, std::max (0.0f, area.getWidth() - 20.0f),
                                       std::max (0.0f, area.getHeight() - 8.0f));
        // Stored before the loop, because takeTop uses up inner row by row.
        layout.tableInner = inner;
        // Rows share the height within limits. With 240 pixels, 5 rows get 48 each, while 2 rows
        // stop at 60. 20 rows would get 12 and are raised to 26, so nine fit, the tenth gets the
        // last 6 and the rest have no height.
        const auto rowHeight = juce::jlimit (26.0f, 60.0f, inner.getHeight() / (float) card.rows.size());
        for (const auto& row : card.rows)
        {
            const auto band = takeTop (inner, rowHeight);
            layout.rowBands.push_back (band);
            VhExplainTarget rowTarget;
            rowTarget.area = { layout.tableInner.getX(), band.getY(), layout.tableInner.getWidth(), band.getHeight() };
            rowTarget.title = row.label;
            rowTarget.value = row.badge;
            rowTarget.detail = row.text;
            // Kind 1 is passed on as grade 3, a warning; other kinds stay ungraded.
            rowTarget.grade = row.kind == 1 ? 3 : 0;
            rowTarget.slot = card.slot;
            targets.push_back (rowTarget);
        }
    }
    // The glossary needs a single card and more than 200 pixels below it; otherwise its area stays
    // empty, which paintContent reads as no glossary.
    if (content.cards.size() == 1 && column.rest.getHeight() > 200.0f)
        glossaryArea = column.rest;
    return targets;
}

void VhFindingsPage::paintContent (juce::Graphics& g)
{
    // Bounded by both lists, so a difference in length cannot index past either one.
    for (size_t i = 0; i < cards.size() && i < content.cards.size(); ++i)
    {
        const auto& layout = cards[i];
        const auto& card = content.cards[i];
        ZuHouseTheme::drawSunkenButton (g, layout.card, 6);
        paintCardHeader (g, layout, card);
        if (card.error.isEmpty())
            paintFindingTable (g, layout, card.rows);
    }
    if (! glossaryArea.isEmpty())
    {
        auto rest = glossaryArea;
        paintTestGlossary (g, rest, content.glossary, content.glossaryCount);
    }
}

void VhFindingsPage::paintCardHeader (juce::Graphics& g, const CardLayout& layout, const VhFindingCard& card) const
{
    const auto left = layout.nameRow.getX();
    const auto& nameRow = layout.nameRow;
    ZuHouseTheme::drawBadge (g, { left, nameRow.getCentreY() - 9.0f, 22, 18 }, slotLetter (card.slot), slotColour (card.slot));
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (13, 600));
    g.drawText (card.pluginName, nameRow.withTrimmedLeft (std::min (32.0f, nameRow.getWidth())), Justification::centredLeft, true);
    // The settings note shares the name's row and is left out on a failed card.
    if (card.settingsChanged.isNotEmpty() && card.error.isEmpty())
    {
        g.setColour (ZuHouseTheme::gradeColour (vhgrade::warn));
        g.setFont (ZuFonts::font (12, 600));
        const auto nameWidth = ZuFonts::font (13, 600).getStringWidthFloat (card.pluginName);
        // Starts after the badge's 32 pixels, the name and a gap of 16, so a name 100 wide leaves
        // the note everything from 148 on. The name is measured in the font it was drawn with.
        g.drawText (card.settingsChanged, nameRow.withTrimmedLeft (std::min (nameRow.getWidth(), 32.0f + nameWidth + 16.0f)),
                    Justification::centredRight, true);
    }

    if (card.error.isNotEmpty())
    {
        g.setColour (badText);
        g.setFont (ZuFonts::font (13, 500));
        g.drawText ("Measurement failed - " + card.error, layout.errorRow, Justification::centredLeft, true);
        // The rectangles used below were never set for a failed result.
        return;
    }

    const auto& verdict = card.verdict;
    const auto& verdictLine = layout.verdictLine;
    g.setColour (ZuHouseTheme::gradeColour (verdict.grade));
    g.fillEllipse (left, verdictLine.getCentreY() - 6.0f, 12, 12);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (17, 700));
    g.drawFittedText (verdict.headline, verdictLine.withTrimmedLeft (layout.textLeft).toNearestInt(), Justification::centredLeft,
                      1, 0.85f);

    if (verdict.detail.isNotEmpty())
    {
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (12, 500));
        g.drawText (verdict.detail, layout.detailRow, Justification::centredLeft, true);
    }
}

void VhFindingsPage::paintFindingTable (juce::Graphics& g, const CardLayout& layout, const std::vector<VhFinding>& rows) const
{
    ZuHouseTheme::drawWell (g, layout.table, 4);
    if (rows.empty())
        return;

    const auto L = layout.tableInner.getX(), W = layout.tableInner.getWidth();
    const auto labelLeft = L + 24.0f;
    // The label gets 128 pixels, or less in a narrow table: 32 are reserved, 24 for the dot at the
    // left and 8 for the right margin. At a width of 100 the label gets 68, and nothing is left
    // for text or badge.
    const auto labelWidth = std::max (0.0f, std::min (128.0f, W - 32.0f));
    const auto textLeft = labelLeft + labelWidth;
    const auto textRight = L + W - 8.0f;
    const auto badgeFont = ZuFonts::font (13, 400);

    for (size_t i = 0; i < rows.size() && i < layout.rowBands.size(); ++i)
    {
        const auto& row = rows[i];
        const auto band = layout.rowBands[i];
        // The line runs along a row's top edge, so the first row has none.
        if (i > 0)
        {
            g.setColour (ZuColours::outline.withAlpha ((juce::uint8) 128));
            g.fillRect (band.withHeight (1));
        }
        const auto hovered = pointerIn (band);
        if (hovered)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
            g.fillRoundedRectangle (band.reduced (0, 1), 5);
        }

        // Kind 0 is a good result, 1 a problem, and other values are drawn dim as neutral.
        const auto kindColour = row.kind == 0 ? ZuColours::good : row.kind == 1 ? ZuColours::danger : ZuColours::dim;
        g.setColour (kindColour);
        g.fillEllipse (L + 6.0f, band.getCentreY() - 4.0f, 8, 8);

        g.setColour (hovered ? ZuColours::text : ZuColours::textMuted);
        g.setFont (ZuFonts::font (12, 700));
        ZuHouseTheme::drawTrackedText (g, row.label, { labelLeft, band.getY(), labelWidth, band.getHeight() },
                                       Justification::centredLeft, 1.2f);

        const auto space = std::max (0.0f, textRight - textLeft);
        // Badges are at least 84 wide, so short ones leave the texts ending at the same x. A badge
        // text of 60 gets 84, one of 100 gets 108, and neither exceeds the space right of the
        // label.
        const auto badgeWidth = std::min (space, std::max (badgeFont.getStringWidthFloat (row.badge) + 8.0f, 84.0f));
        const Rectangle<float> badgeBox { textRight - badgeWidth, band.getY(), badgeWidth, band.getHeight() };
        // Kinds 1 and 2 keep their colour under the pointer; only the others brighten.
        g.setColour (row.kind == 1   ? badText
                     : row.kind == 2 ? ZuColours::dim
                     : hovered       ? ZuColours::text
                                     : ZuColours::highlight);
        g.setFont (badgeFont);
        g.drawText (row.badge, badgeBox, Justification::centredRight, false);

        g.setColour (row.kind == 1 || hovered ? ZuColours::text : ZuColours::textMuted);
        g.setFont (ZuFonts::font (13, 500));
        // The text takes what lies between label and badge, less a gap of 12, so a wide badge
        // shortens it.
        const Rectangle<float> textBox { textLeft, band.getY(), std::max (0.0f, badgeBox.getX() - 12.0f - textLeft),
                                         band.getHeight() };
        g.drawText (row.text, textBox, Justification::centredLeft, true);
    }
}

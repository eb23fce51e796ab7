/*
 * Lays out and paints stacked cards by cutting strips off the top of a shrinking rectangle. Each
 * strip is limited to the height that is left, so a short area ends in empty cards and rows, not
 * in overlapping ones. The column and the glossary both leave the unused remainder to the caller.
 */
#include "mainwindow/VhResultCards.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

using juce::Justification;
using juce::Rectangle;

namespace
{
Rectangle<float> takeCardTop (Rectangle<float>& area, float height)
{
    return area.removeFromTop (std::min (height, area.getHeight()));
}
} // namespace

VhCardColumn resultCardColumn (Rectangle<float> chartFrame, int count)
{
    VhCardColumn column;
    column.rest = { chartFrame.getX() + 18.0f, chartFrame.getY() + 14.0f, std::max (0.0f, chartFrame.getWidth() - 36.0f),
                    std::max (0.0f, chartFrame.getHeight() - 28.0f) };
    if (count <= 0)
        return column;
    // The gaps are taken off before dividing: a height of 572 gives two cards (572 - 10) / 2 = 281
    // each, while a single card stops at 400.
    const auto cardHeight = std::min (400.0f, (column.rest.getHeight() - (float) (count - 1) * 10.0f) / (float) count);
    for (int i = 0; i < count; ++i)
    {
        column.cards.push_back (takeCardTop (column.rest, std::max (0.0f, cardHeight)));
        // The gap is cut after the last card too, so the remaining area starts 10 below it.
        takeCardTop (column.rest, 10.0f);
    }
    return column;
}

Rectangle<float> cardContent (Rectangle<float> card)
{
    // Limiting each inset to half the card keeps the size from going negative; a card 20 wide is
    // inset by 10 and has no width left.
    const auto insetX = std::min (18.0f, card.getWidth() / 2.0f), insetY = std::min (14.0f, card.getHeight() / 2.0f);
    return card.reduced (insetX, insetY);
}

void paintTestGlossary (juce::Graphics& g, Rectangle<float>& area, const VhGlossaryEntry* table, int count)
{
    if (count <= 0)
        return;
    // Cuts the card off the caller's area, 50 per entry with the heading and insets included.
    const auto card = takeCardTop (area, (float) count * 50.0f);
    ZuHouseTheme::drawSunkenButton (g, card, 6);
    auto content = cardContent (card);

    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (12, 700));
    ZuHouseTheme::drawTrackedText (g, "WHAT EACH TEST DOES", takeCardTop (content, 20), Justification::centredLeft, 1.4f);
    takeCardTop (content, 6);

    // Four entries give a card of 200, less 28 of insets and 26 of heading, so 146 / 4 = 36.5 is
    // capped at 36; two entries get 46 / 2 = 23 each.
    const auto rowHeight = std::min (content.getHeight() / (float) count, 36.0f);
    // Explanations share one left edge, 152 in from the labels, or get no width when the card is
    // narrower than that.
    const auto textOffset = std::min (152.0f, content.getWidth());
    for (int i = 0; i < count; ++i)
    {
        const auto row = takeCardTop (content, rowHeight);
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (12, 700));
        ZuHouseTheme::drawTrackedText (g, table[i].label, row, Justification::centredLeft, 1.2f);
        g.setColour (ZuColours::textMuted);
        g.setFont (ZuFonts::font (13, 500));
        g.drawText (table[i].explanation, row.withTrimmedLeft (textOffset), Justification::centredLeft, true);
    }
}

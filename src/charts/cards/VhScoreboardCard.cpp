/*
 * Draws a list of sides as stacked rows on one wide canvas and can write the picture as a PNG. The
 * frame call returns the body rectangle, which is split into rows of equal height; in each row the
 * left part goes to the identity and the rest to the numbers. Both helpers take their rectangle by
 * value and cut pieces off that copy, so the order of the cuts decides the layout.
 */
#include "charts/cards/VhScoreboardCard.h"

#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
using VhReportCard::cardFont;

void drawSideIdentity (juce::Graphics& g, const VhScoreboardSide& side, juce::Rectangle<float> column, float s)
{
    // A negative slot marks the difference row, which gets the plain text colour and a fixed tag.
    // Otherwise the slot is added to the code of 'A', so slot 0 gives "A" and slot 1 gives "B";
    // the sum is an int, hence the cast back to a character.
    const auto colour = side.slot < 0 ? ZuColours::text : slotColour (side.slot);
    const auto tag = side.slot < 0 ? juce::String ("A - B") : juce::String::charToString (static_cast<juce::juce_wchar> ('A' + side.slot));
    g.setColour (colour);
    g.setFont (cardFont (10.0f, 800, s));
    ZuHouseTheme::drawTrackedText (g, tag, column.removeFromTop (juce::jmin (14.0f * s, column.getHeight())),
                                   juce::Justification::left, 1.6f * s);

    // Grade 0 draws neither dot nor headline and leaves the name the whole rest of the column. The
    // strip must be cut off before the name is drawn, because the name is centred in what remains.
    if (side.verdict.grade != 0)
    {
        const auto strip = column.removeFromBottom (juce::jmin (26.0f * s, column.getHeight()));
        const auto dot = 6.0f * s;
        g.setColour (ZuHouseTheme::gradeColour (side.verdict.grade));
        g.fillEllipse (strip.getX(), strip.getY() + 2.0f * s, dot, dot);
        g.setFont (cardFont (9.0f, 600, s));
        g.drawFittedText (side.verdict.headline, strip.withTrimmedLeft (10.0f * s).toNearestInt(), juce::Justification::topLeft, 2, 0.75f);
    }

    g.setColour (ZuColours::text);
    g.setFont (cardFont (14.0f, 700, s));
    g.drawFittedText (side.name, column.toNearestInt(), juce::Justification::centredLeft, 2, 0.7f);
}

void drawNumbers (juce::Graphics& g, const VhScoreboardSide& side, juce::Rectangle<float> area, float s)
{
    if (side.note.isNotEmpty())
    {
        g.setColour (ZuColours::danger);
        g.setFont (cardFont (11.0f, 600, s));
        g.drawFittedText (side.note, area.toNearestInt(), juce::Justification::centredLeft, 2, 0.8f);
        return;
    }
    // The lower limit of 1 avoids a division by zero for a side without metrics. Five metrics in a
    // width of 1000 get 200 each, and at scale 2 the 12 taken off both sides leaves 176 for text.
    const auto columnWidth = area.getWidth() / static_cast<float> (std::max<size_t> (1, side.metrics.size()));
    for (const auto& metric : side.metrics)
    {
        auto column = area.removeFromLeft (columnWidth).reduced (6.0f * s, 0.0f);
        g.setColour (ZuColours::dim);
        g.setFont (cardFont (8.0f, 700, s));
        VhReportCard::drawLetterLabel (g, metric.label.toUpperCase(), column.removeFromTop (13.0f * s), 1.2f * s);

        // Value and detail form one two-line text, so they share a font and are squeezed together
        // when the column is narrow.
        auto text = metric.value;
        if (metric.detail.isNotEmpty())
            text << "\n" << metric.detail.toUpperCase();
        g.setColour (metric.grade == 0 ? ZuColours::text : ZuHouseTheme::gradeColour (metric.grade));
        g.setFont (cardFont (21.0f, 700, s));
        g.drawFittedText (text, column.toNearestInt(), juce::Justification::centredLeft, 2, 0.55f);
    }
}
} // namespace

juce::Image renderScoreboardCard (const std::vector<VhScoreboardSide>& sides, const VhReportCard::Header& header, float s)
{
    auto image = VhReportCard::newCanvas (VhReportCard::Shape::wide, s);
    juce::Graphics g (image);
    const auto title = header.title.toUpperCase() + " SCOREBOARD";
    auto body = VhReportCard::drawFrame (g, image.getBounds().toFloat(), header, title, 10.0f, s);

    // Worked out before the loop, because each row removes its height from the body.
    const auto rowHeight = body.getHeight() / static_cast<float> (std::max<size_t> (1, sides.size()));
    for (const auto& side : sides)
    {
        auto contents = VhReportCard::drawRowPanel (g, body.removeFromTop (rowHeight), s);
        // The identity takes 36 percent of the row up to a cap: at scale 2 the cap is 520, reached
        // once the row is about 1444 wide.
        const auto identity = contents.removeFromLeft (juce::jmin (contents.getWidth() * 0.36f, 260.0f * s));
        drawSideIdentity (g, side, identity, s);
        drawNumbers (g, side, contents, s);
    }
    return image;
}

VhFileWrite writeScoreboardCardPng (const std::vector<VhScoreboardSide>& sides, const VhReportCard::Header& header,
                                     float scale, const juce::File& file)
{
    return VhReportCard::writePng (renderScoreboardCard (sides, header, scale), file);
}

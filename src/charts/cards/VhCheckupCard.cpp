/*
 * Draws a card with one panel per row of grades: the slot letter, name and overall verdict at the
 * left, the single verdicts as lanes at the right. drawCheckupCard() does the layout on whatever
 * graphics context it is given. renderCheckupCard() hands it an image of the same canvas shape and
 * scale, and writeCheckupCardPng() passes that image on to be written.
 */
#include "charts/cards/VhCheckupCard.h"

#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
using VhReportCard::cardFont;

/** The text, cut short with "..." where its letters set with the spacing would run past the width. */
juce::String fittedTrackedText (const juce::Font& font, const juce::String& text, float spacing, float width)
{
    if ((float) ZuHouseTheme::trackedTextWidth (font, text, spacing) <= width)
        return text;
    auto kept = text;
    // Drops one character at a time and measures with the dots included, so the result fits as a
    // whole. Trimming keeps a space from standing before the dots. Where not even the dots fit,
    // they are still returned alone.
    while (kept.isNotEmpty() && (float) ZuHouseTheme::trackedTextWidth (font, kept.trimEnd() + "...", spacing) > width)
        kept = kept.dropLastCharacters (1);
    return kept.trimEnd() + "...";
}

void drawIdentity (juce::Graphics& g, const VhCheckupGrades& row, juce::Rectangle<float> column, float s)
{
    const auto nameLine = column.removeFromTop (16.0f * s);
    g.setColour (slotColour (row.slot));
    g.setFont (cardFont (10.0f, 800, s));
    // Slot 0 gives A, slot 2 gives C.
    const auto letter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + row.slot));
    // A long name ends short of the lanes rather than running into them.
    ZuHouseTheme::drawTrackedText (g, fittedTrackedText (g.getCurrentFont(), letter + "   " + row.name, 1.4f * s, nameLine.getWidth()),
                                   nameLine, juce::Justification::left, 1.4f * s);

    column.removeFromTop (4.0f * s);
    const auto dot = 11.0f * s;
    g.setColour (ZuHouseTheme::gradeColour (row.summary.overall.grade));
    g.fillEllipse (column.getX(), column.getY() + 3.0f * s, dot, dot);

    g.setColour (ZuColours::text);
    g.setFont (cardFont (14.0f, 700, s));
    // The text starts 18 in, clear of the 11 wide dot. It may wrap to three lines and be squeezed
    // to 80 % of its width before it is cut short.
    g.drawFittedText (row.summary.overall.headline, column.withTrimmedLeft (18.0f * s).toNearestInt(),
                      juce::Justification::topLeft, 3, 0.8f);
}

void drawLanes (juce::Graphics& g, const VhVerdictSummary& summary, juce::Rectangle<float> column, float s)
{
    const auto lanes = checkupLanes (summary);
    // Taken before the loop, because removeFromTop() shrinks the column as lanes are cut from it.
    // A column 90 high gives three lanes of 30 or five of 18.
    const auto laneHeight = column.getHeight() / static_cast<float> (lanes.size());
    // The headlines start 76 in, or further where the fonts' smallest size makes a label wider.
    auto headlineIndent = 76.0f * s;
    // The labels are measured before anything is drawn so that the headlines share one left edge.
    // The label starts 14 in and 8 is the gap after it: at scale 1 a label 60 wide moves the edge
    // from 76 to 82.
    for (const auto& lane : lanes)
        headlineIndent = std::max (headlineIndent, 14.0f * s + (float) ZuHouseTheme::trackedTextWidth (cardFont (8.0f, 700, s), lane.first, 1.2f * s) + 8.0f * s);
    for (const auto& [label, verdict] : lanes)
    {
        const auto lane = column.removeFromTop (laneHeight);
        const auto dot = 7.0f * s;
        g.setColour (ZuHouseTheme::gradeColour (verdict->grade));
        g.fillEllipse (lane.getX(), lane.getCentreY() - dot * 0.5f, dot, dot);

        g.setColour (ZuColours::dim);
        g.setFont (cardFont (8.0f, 700, s));
        VhReportCard::drawLetterLabel (g, label, lane.withTrimmedLeft (14.0f * s), 1.2f * s);

        g.setColour (ZuColours::textMuted);
        g.setFont (cardFont (9.5f, 500, s));
        g.drawText (verdict->headline, lane.withTrimmedLeft (headlineIndent), juce::Justification::centredLeft, true);
    }
}
} // namespace

// The pointers lead into the summary passed in, so it must outlive the list. The order here is the
// order of the lanes from top to bottom.
std::vector<std::pair<juce::String, const VhVerdict*>> checkupLanes (const VhVerdictSummary& summary)
{
    std::vector<std::pair<juce::String, const VhVerdict*>> lanes {
        { "SOUND", &summary.sound }, { "TONE", &summary.tone }, { "HONESTY", &summary.honesty }
    };
    // Grade 0 stands for not graded; such a lane is left out, and the others share its height.
    if (summary.robust.grade != 0)
        lanes.emplace_back ("ROBUST", &summary.robust);
    if (summary.software.grade != 0)
        lanes.emplace_back ("SOFTWARE", &summary.software);
    return lanes;
}

void drawCheckupCard (juce::Graphics& g, const std::vector<VhCheckupGrades>& rows, const VhReportCard::Header& header, float s)
{
    const auto canvas = VhReportCard::canvasSize (VhReportCard::Shape::wide, s);
    auto body = VhReportCard::drawFrame (g, juce::Rectangle<int> (0, 0, canvas.x, canvas.y).toFloat(), header, "PLUGIN CHECKUP", 10.0f, s);

    // The divisor is at least 1, so an empty list does not divide by zero; the card is then just
    // its frame.
    const auto rowHeight = body.getHeight() / static_cast<float> (std::max<size_t> (1, rows.size()));
    for (const auto& row : rows)
    {
        auto contents = VhReportCard::drawRowPanel (g, body.removeFromTop (rowHeight), s);
        // This also cuts the left 44 % off contents, and what remains is the lanes' column, so it
        // has to come before drawLanes().
        const auto identity = contents.removeFromLeft (contents.getWidth() * 0.44f);
        drawIdentity (g, row, identity, s);
        drawLanes (g, row.summary, contents, s);
    }
}

juce::Image renderCheckupCard (const std::vector<VhCheckupGrades>& rows, const VhReportCard::Header& header, float s)
{
    auto image = VhReportCard::newCanvas (VhReportCard::Shape::wide, s);
    juce::Graphics g (image);
    drawCheckupCard (g, rows, header, s);
    return image;
}

VhFileWrite writeCheckupCardPng (const std::vector<VhCheckupGrades>& rows, const VhReportCard::Header& header,
                                  float scale, const juce::File& file)
{
    return VhReportCard::writePng (renderCheckupCard (rows, header, scale), file);
}

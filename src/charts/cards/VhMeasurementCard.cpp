/*
 * Paints a measurement card in two passes. The backdrop pass draws the frame and the empty well
 * and returns the rectangles left for the chart, the verdicts and the numbers; the front pass
 * draws into those rectangles, so it has to come second. drawMeasurementCard runs both passes on
 * one Graphics, while VhRevealCards keeps the backdrop's pixels and rectangles and repeats just
 * the front on a copy for each card. Lengths are base units multiplied by the scale s.
 */
#include "charts/cards/VhMeasurementCard.h"

#include "charts/VhChartRenderer.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
using VhReportCard::cardFont;

juce::Colour tagColour (int slot)
{
    return slot < 0 ? ZuColours::text : slotColour (slot);
}

// Slot 0 gives "A" and slot 2 "C"; the letters hold for slots 0 to 25.
juce::String tagText (int slot)
{
    return slot < 0 ? juce::String ("A-B") : juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
}

// Grade 0 takes the highlight colour here, whereas the verdict dots pass their grade, 0 included,
// straight to gradeColour.
juce::Colour valueColour (int grade)
{
    return grade == 0 ? ZuColours::highlight : ZuHouseTheme::gradeColour (grade);
}

void drawVerdictLines (juce::Graphics& g, const std::vector<VhSlotVerdict>& verdicts, juce::Rectangle<float> block, float s)
{
    // The 2 above and the 22 per line answer to the 22 x count + 4 that drawCardBackdrop reserves,
    // which leaves 2 below the last line. Change both places together.
    auto lines = block.withTrimmedTop (2.0f * s);
    for (const auto& entry : verdicts)
    {
        const auto line = lines.removeFromTop (22.0f * s);
        const auto dot = 7.0f * s;
        const auto dotX = line.getX() + 8.0f * s;
        g.setColour (ZuHouseTheme::gradeColour (entry.verdict.grade));
        g.fillEllipse (dotX, line.getCentreY() - dot * 0.5f, dot, dot);

        const auto tagX = dotX + dot + 13.0f * s;
        // "A-B" needs more room than a single letter, so the text of a difference line starts 14
        // units further right than that of a slot.
        const auto tagWidth = (entry.slot < 0 ? 30.0f : 16.0f) * s;
        g.setColour (tagColour (entry.slot));
        g.setFont (cardFont (10.0f, 700, s));
        g.drawText (tagText (entry.slot), juce::Rectangle<float> (tagX, line.getY(), tagWidth, line.getHeight()),
                    juce::Justification::centredLeft, false);

        auto text = entry.verdict.headline;
        if (entry.verdict.detail.isNotEmpty())
            text << "  -  " << entry.verdict.detail;
        const auto textX = tagX + tagWidth;
        g.setColour (ZuColours::text);
        g.setFont (cardFont (11.0f, 600, s));
        // The text gets what is left up to 8 units from the right edge and ends in an ellipsis
        // when longer. For a lettered slot it starts 8 + 7 + 13 + 16 = 44 units from the left.
        g.drawText (text, juce::Rectangle<float> (textX, line.getY(), line.getRight() - 8.0f * s - textX, line.getHeight()),
                    juce::Justification::centredLeft, true);
    }
}

juce::Font metricLabelFont (float s) { return cardFont (8.0f, 700, s); }
juce::Font metricValueFont (float s) { return cardFont (11.0f, 600, s); }

/** The label, the value and the upper-cased detail of a metric, each with its font. */
std::vector<std::pair<juce::String, juce::Font>> metricParts (const VhMetric& metric, float s)
{
    // The label has to stay first: drawMetricCell colours the first part dim and the rest by
    // grade.
    std::vector<std::pair<juce::String, juce::Font>> parts { { metric.label, metricLabelFont (s) }, { metric.value, metricValueFont (s) } };
    if (metric.detail.isNotEmpty())
        parts.emplace_back (metric.detail.toUpperCase(), metricLabelFont (s));
    return parts;
}

/** The width a metric's texts take on a line, 4 apart. */
float metricWidth (const VhMetric& metric, float s)
{
    // The gap is counted after the last text too, so neighbouring cells stay 4 units apart;
    // drawNumberLines allows for this empty tail at the end of a line.
    float width = 0.0f;
    for (const auto& [text, font] : metricParts (metric, s))
        width += font.getStringWidthFloat (text) + 4.0f * s;
    return width;
}

void drawMetricCell (juce::Graphics& g, const VhMetric& metric, juce::Rectangle<float> cell, float s)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (cell.toNearestInt());
    auto x = cell.getX();
    bool label = true;
    for (const auto& [text, font] : metricParts (metric, s))
    {
        g.setColour (label ? ZuColours::dim : valueColour (metric.grade));
        g.setFont (font);
        const auto width = font.getStringWidthFloat (text);
        // The 2 extra pixels widen just the drawing box; x moves on by the measured width, so the
        // spacing matches metricWidth.
        g.drawText (text, juce::Rectangle<float> (x, cell.getY(), width + 2.0f, cell.getHeight()), juce::Justification::centredLeft, false);
        x += width + 4.0f * s;
        label = false;
    }
}

/** Each column as wide as its widest metric, and what the line has to spare shared out evenly
    among them, so that the cells of all lines align and no number is cut. */
std::vector<float> columnWidths (const std::vector<VhMetricGroup>& groups, float room, float s)
{
    // Columns go by a metric's index within its group, and the list grows to the longest group, so
    // groups may hold different numbers of metrics.
    std::vector<float> widths;
    for (const auto& group : groups)
        for (size_t i = 0; i < group.metrics.size(); ++i)
        {
            if (widths.size() <= i)
                widths.push_back (0.0f);
            widths[i] = std::max (widths[i], metricWidth (group.metrics[i], s));
        }
    float total = 0.0f;
    for (const auto width : widths)
        total += width;
    // Widths of 100 and 140 in a room of 300 leave 60 to spare, so they become 130 and 170. Where
    // the total exceeds the room the widths stay as they are, and drawNumberLines drops the
    // metrics at the end of the line.
    if (! widths.empty() && total < room)
        for (auto& width : widths)
            width += (room - total) / static_cast<float> (widths.size());
    return widths;
}

void drawNumberLines (juce::Graphics& g, const std::vector<VhMetricGroup>& groups, juce::Rectangle<float> block, float s)
{
    auto lines = block.withTrimmedTop (4.0f * s).reduced (8.0f * s, 0.0f);
    // The 22 units taken off are the slot tag that each line gives up at its left before its cells
    // are placed.
    const auto widths = columnWidths (groups, lines.getWidth() - 22.0f * s, s);
    for (const auto& group : groups)
    {
        auto line = lines.removeFromTop (22.0f * s);
        const auto tag = line.removeFromLeft (22.0f * s);
        g.setColour (tagColour (group.slot));
        g.setFont (cardFont (11.0f, 700, s));
        g.drawText (tagText (group.slot), tag, juce::Justification::centredLeft, false);

        // A group with an error has already used up its line, so the groups after it keep their
        // rows.
        if (group.error.isNotEmpty())
        {
            g.setColour (ZuColours::danger);
            g.setFont (cardFont (10.0f, 600, s));
            g.drawText (group.error, line, juce::Justification::centredLeft, false);
            continue;
        }
        // A metric that no longer fits whole is left out, with those after it.
        for (size_t i = 0; i < group.metrics.size(); ++i)
        {
            const auto width = std::min (widths[i], line.getWidth());
            // The 4 units of tolerance are the empty gap at the end of metricWidth. At scale 1 a
            // metric of width 64 is still drawn with 60 left, since its texts end at 60.
            if (metricWidth (group.metrics[i], s) > line.getWidth() + 4.0f * s)
                break;
            drawMetricCell (g, group.metrics[i], line.removeFromLeft (width), s);
        }
    }
}

/** Where a card's parts lie below its header. */
struct CardPlaces
{
    // verdicts stays an empty rectangle when the card has no verdicts.
    juce::Rectangle<float> well, verdicts, numbers;
};

/** What does not change with the chart's reveal: the frame and the chart's recessed panel. */
CardPlaces drawCardBackdrop (juce::Graphics& g, const VhMeasurementCardContent& content, VhReportCard::Shape shape, float s)
{
    const auto canvas = VhReportCard::canvasSize (shape, s);
    const auto title = content.header.title.toUpperCase() + " MEASUREMENT";
    auto body = VhReportCard::drawFrame (g, juce::Rectangle<int> (0, 0, canvas.x, canvas.y).toFloat(), content.header, title, 8.0f, s);

    CardPlaces places;
    // Room for one number line is kept even without groups, so the numbers block is at least 30
    // units high where the body allows it; three groups take 22 x 3 + 8 = 74.
    const auto groupCount = static_cast<float> (std::max<size_t> (1, content.metricGroups.size()));
    // The numbers are cut from the bottom first, then the verdicts, and the chart's well gets the
    // rest. In a body that is too short the well shrinks first and the numbers last.
    places.numbers = body.removeFromBottom (juce::jmin (body.getHeight(), (22.0f * groupCount + 8.0f) * s));
    if (! content.verdicts.empty())
        places.verdicts = body.removeFromBottom (
            juce::jmin (body.getHeight(), (22.0f * static_cast<float> (content.verdicts.size()) + 4.0f) * s));

    places.well = body.reduced (0.0f, 2.0f * s);
    ZuHouseTheme::drawWell (g, places.well, 8.0f * s);
    return places;
}

/** The chart, then the verdict and number lines over it. */
void drawCardFront (juce::Graphics& g, const VhMeasurementCardContent& content, const CardPlaces& places, float s)
{
    renderChart (g, content.chart, places.well.reduced (6.0f * s), s);
    {
        // The inner scope undoes the verdicts' clip before the numbers set theirs. Clips
        // intersect, so without it the numbers would be clipped away.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (places.verdicts.toNearestInt());
        drawVerdictLines (g, content.verdicts, places.verdicts, s);
    }
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (places.numbers.toNearestInt());
    drawNumberLines (g, content.metricGroups, places.numbers, s);
}
} // namespace

void drawMeasurementCard (juce::Graphics& g, const VhMeasurementCardContent& content, VhReportCard::Shape shape, float s)
{
    // The backdrop call is an argument, so it has finished painting before the front begins.
    drawCardFront (g, content, drawCardBackdrop (g, content, shape, s), s);
}

juce::Image renderMeasurementCard (const VhMeasurementCardContent& content, VhReportCard::Shape shape, float s)
{
    auto image = VhReportCard::newCanvas (shape, s);
    juce::Graphics g (image);
    drawMeasurementCard (g, content, shape, s);
    return image;
}

// Filled in the constructor and held as const from then on, so that several threads can read it at
// once.
struct VhRevealCards::Backdrop
{
    juce::Image image;
    CardPlaces places;
};

VhRevealCards::VhRevealCards (const VhMeasurementCardContent& content, VhReportCard::Shape shape, float s)
    : scale (s)
{
    auto drawn = std::make_shared<Backdrop>();
    drawn->image = VhReportCard::newCanvas (shape, s);
    {
        // The scope ends the Graphics, and with it any pending drawing, before the image is
        // shared.
        juce::Graphics g (drawn->image);
        drawn->places = drawCardBackdrop (g, content, shape, s);
    }
    backdrop = std::move (drawn);
}

// A juce::Image is a handle to shared pixels, so drawing without createCopy would paint into the
// backdrop of every other card. The rectangles were sized for the constructor's content, so the
// numbers of verdicts and groups must be the same here.
juce::Image VhRevealCards::render (const VhMeasurementCardContent& content) const
{
    // The front sets every colour, font and clip it draws with, so over a copy of the backdrop's
    // pixels it draws the very card drawMeasurementCard draws whole.
    auto image = backdrop->image.createCopy();
    juce::Graphics g (image);
    drawCardFront (g, content, backdrop->places, scale);
    return image;
}

VhFileWrite writeMeasurementCardPng (const VhMeasurementCardContent& content, VhReportCard::Shape shape,
                                      const juce::File& file, float scale)
{
    return VhReportCard::writePng (renderMeasurementCard (content, shape, scale), file);
}

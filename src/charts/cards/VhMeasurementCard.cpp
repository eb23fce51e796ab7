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

juce::String tagText (int slot)
{
    return slot < 0 ? juce::String ("A-B") : juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
}

juce::Colour valueColour (int grade)
{
    return grade == 0 ? ZuColours::highlight : ZuHouseTheme::gradeColour (grade);
}

void drawVerdictLines (juce::Graphics& g, const std::vector<VhSlotVerdict>& verdicts, juce::Rectangle<float> block, float s)
{
    auto lines = block.withTrimmedTop (2.0f * s);
    for (const auto& entry : verdicts)
    {
        const auto line = lines.removeFromTop (22.0f * s);
        const auto dot = 7.0f * s;
        const auto dotX = line.getX() + 8.0f * s;
        g.setColour (ZuHouseTheme::gradeColour (entry.verdict.grade));
        g.fillEllipse (dotX, line.getCentreY() - dot * 0.5f, dot, dot);

        const auto tagX = dotX + dot + 13.0f * s;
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
        g.drawText (text, juce::Rectangle<float> (textX, line.getY(), line.getRight() - 8.0f * s - textX, line.getHeight()),
                    juce::Justification::centredLeft, true);
    }
}

void drawMetricCell (juce::Graphics& g, const VhMetric& metric, juce::Rectangle<float> cell, float s)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (cell.toNearestInt());
    auto x = cell.getX();
    const auto drawPart = [&] (const juce::String& text, const juce::Font& font, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (font);
        const auto width = font.getStringWidthFloat (text);
        g.drawText (text, juce::Rectangle<float> (x, cell.getY(), width + 2.0f, cell.getHeight()), juce::Justification::centredLeft, false);
        x += width + 4.0f * s;
    };
    const auto colour = valueColour (metric.grade);
    drawPart (metric.label, cardFont (8.0f, 700, s), ZuColours::dim);
    drawPart (metric.value, cardFont (11.0f, 600, s), colour);
    if (metric.detail.isNotEmpty())
        drawPart (metric.detail.toUpperCase(), cardFont (8.0f, 700, s), colour);
}

void drawNumberLines (juce::Graphics& g, const std::vector<VhMetricGroup>& groups, juce::Rectangle<float> block, float s)
{
    size_t columns = 1;
    for (const auto& group : groups)
        columns = std::max (columns, group.metrics.size());

    auto lines = block.withTrimmedTop (4.0f * s).reduced (8.0f * s, 0.0f);
    for (const auto& group : groups)
    {
        auto line = lines.removeFromTop (22.0f * s);
        const auto tag = line.removeFromLeft (22.0f * s);
        g.setColour (tagColour (group.slot));
        g.setFont (cardFont (11.0f, 700, s));
        g.drawText (tagText (group.slot), tag, juce::Justification::centredLeft, false);

        if (group.error.isNotEmpty())
        {
            g.setColour (ZuColours::danger);
            g.setFont (cardFont (10.0f, 600, s));
            g.drawText (group.error, line, juce::Justification::centredLeft, false);
            continue;
        }
        const auto cellWidth = line.getWidth() / static_cast<float> (columns);
        for (size_t i = 0; i < group.metrics.size(); ++i)
            drawMetricCell (g, group.metrics[i], line.withX (line.getX() + cellWidth * static_cast<float> (i)).withWidth (cellWidth), s);
    }
}
} // namespace

juce::Image renderMeasurementCard (const VhMeasurementCardContent& content, VhReportCard::Shape shape, float s)
{
    auto image = VhReportCard::newCanvas (shape, s);
    juce::Graphics g (image);
    const auto title = content.header.title.toUpperCase() + " MEASUREMENT";
    auto body = VhReportCard::drawFrame (g, image.getBounds().toFloat(), content.header, title, 8.0f, s);

    const auto groupCount = static_cast<float> (std::max<size_t> (1, content.metricGroups.size()));
    const auto numbers = body.removeFromBottom (juce::jmin (body.getHeight(), (22.0f * groupCount + 8.0f) * s));
    juce::Rectangle<float> verdictBlock;
    if (! content.verdicts.empty())
        verdictBlock = body.removeFromBottom (
            juce::jmin (body.getHeight(), (22.0f * static_cast<float> (content.verdicts.size()) + 4.0f) * s));

    const auto well = body.reduced (0.0f, 2.0f * s);
    ZuHouseTheme::drawWell (g, well, 8.0f * s);
    renderChart (g, content.chart, well.reduced (6.0f * s), s);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (verdictBlock.toNearestInt());
        drawVerdictLines (g, content.verdicts, verdictBlock, s);
    }
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (numbers.toNearestInt());
    drawNumberLines (g, content.metricGroups, numbers, s);
    return image;
}

VhFileWrite writeMeasurementCardPng (const VhMeasurementCardContent& content, VhReportCard::Shape shape,
                                      const juce::File& file, float scale)
{
    return VhReportCard::writePng (renderMeasurementCard (content, shape, scale), file);
}

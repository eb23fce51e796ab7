/*
 * Lays out and paints the table of headline numbers in two passes. The layout pass measures every
 * cell, takes the widest of each column over all groups, picks a gap, and places boxes, hover
 * areas and click targets. The drawing pass paints from that result without measuring again, so a
 * finished layout can be drawn repeatedly with a new pointer position. In both, a negative slot
 * marks the A-B comparison row.
 */
#include "mainwindow/VhMetricsStrip.h"

#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
// The strip's view works out its wanted height with the same 22 written as a number, so the two
// have to change together.
constexpr float rowHeight = 22.0f;
constexpr float textGap = 6.0f;

juce::Font labelFont() { return ZuFonts::font (12.0f, 700); }
juce::Font valueFont() { return ZuFonts::font (13.0f, 400); }
juce::Font errorFont() { return ZuFonts::font (13.0f, 600); }

/** The width of the text's bounding box laid out on one line. */
float glyphTextWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;
    juce::GlyphArrangement line;
    line.addLineOfText (font, text, 0.0f, 0.0f);
    return line.getBoundingBox (0, -1, true).getWidth();
}

// A label of 40 and a value of 50 make a cell 96 wide; a detail of 20 adds itself and a second
// gap, which makes 122.
struct CellSize
{
    float label = 0.0f, value = 0.0f, detail = 0.0f;
    float width() const { return label + textGap + value + (detail > 0.0f ? detail + textGap : 0.0f); }
};

CellSize measureCell (const VhMetric& metric)
{
    // The detail is measured in upper case because it is drawn that way.
    return { glyphTextWidth (labelFont(), metric.label), glyphTextWidth (valueFont(), metric.value),
             metric.detail.isEmpty() ? 0.0f : glyphTextWidth (labelFont(), metric.detail.toUpperCase()) };
}

/** 24 pixels between columns when all of them fit, else 16 when that fits, else 10. */
float columnGap (const std::vector<float>& columns, float room)
{
    for (const auto gap : { 24.0f, 16.0f })
    {
        // Starting one gap below zero cancels the gap added after the last column. Widths of 100,
        // 80 and 60 in a room of 280 need 288 with a gap of 24 but 272 with 16, so 16 is chosen.
        float total = -gap;
        for (const auto width : columns)
            total += width + gap;
        if (total <= room)
            return gap;
    }
    // This last gap is not tested against the room; the layout leaves out the cells that then
    // overrun.
    return 10.0f;
}

juce::Colour badgeColour (int slot)
{
    return slot < 0 ? ZuColours::textMuted : slotColour (slot);
}

void drawCellText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
               juce::Rectangle<float> area)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, area, juce::Justification::centredLeft, false);
}
} // namespace

juce::Colour metricValueColour (int grade)
{
    return grade == 0 ? ZuColours::highlight : ZuHouseTheme::gradeColour (grade);
}

VhStripLayout layOutMetricsStrip (const std::vector<VhMetricGroup>& groups, juce::Rectangle<float> area)
{
    VhStripLayout layout;
    if (groups.empty())
        return layout;

    // Holds one entry per group, also for a group that shows an error, so the same index serves
    // both lists below.
    std::vector<std::vector<CellSize>> sizes;
    std::vector<float> columns;
    bool comparison = false;
    for (const auto& group : groups)
    {
        comparison = comparison || group.slot < 0;
        auto& row = sizes.emplace_back();
        for (size_t j = 0; j < group.metrics.size(); ++j)
        {
            row.push_back (measureCell (group.metrics[j]));
            // Rows may differ in length: the first row to reach a column opens it, and shorter
            // rows leave its width alone.
            if (columns.size() <= j)
                columns.push_back (0.0f);
            columns[j] = std::max (columns[j], row.back().width());
        }
    }

    // A single comparison row widens the badges of all rows, so that their cells still start at
    // the same x.
    const float badgeWidth = comparison ? 34.0f : 22.0f;
    const float x0 = area.getX() + badgeWidth + 12.0f;
    const float right = area.getRight();
    const float gap = columnGap (columns, right - x0);

    float top = area.getY();
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const auto& group = groups[i];
        // The last row takes what height is left: an area 30 high gives rows of 22, 8 and then 0.
        const float h = std::min (rowHeight, area.getBottom() - top);
        auto& row = layout.rows.emplace_back();
        row.slot = group.slot;
        row.badge = { area.getX(), top + h / 2.0f - 9.0f, badgeWidth, 18.0f };

        // An error replaces the cells, so such a row has no targets either.
        if (group.error.isNotEmpty())
        {
            row.error = group.error;
            row.errorArea = { x0, top, std::max (right - x0, 0.0f), h };
            top += h;
            continue;
        }

        float x = x0;
        for (size_t j = 0; j < group.metrics.size(); ++j)
        {
            const auto& metric = group.metrics[j];
            const auto& size = sizes[i][j];
            const float width = size.width();
            // Two pixels of overrun are let pass; beyond that the row ends here, with all its
            // later cells.
            if (x + width > right + 2.0f)
                break;

            const juce::Rectangle<float> hoverArea { x - 6.0f, top, std::max (width + 12.0f, 0.0f), std::max (h, 0.0f) };
            row.cells.push_back ({ metric, { x, top, width, h }, size.label, size.value, size.detail, hoverArea });
            if (metric.label.isNotEmpty())
                layout.targets.push_back ({ hoverArea, metric.label, metric.value, metric.detail, metric.grade, group.slot });
            // The step uses the column's width, not the cell's, which keeps the rows aligned: with
            // a gap of 16, a cell of 70 in a column of 100 puts the next one 116 further on.
            x += gap + columns[j];
        }
        top += h;
    }
    return layout;
}

void drawMetricsStrip (juce::Graphics& g, const VhStripLayout& layout, VhStripPointer pointer)
{
    for (const auto& row : layout.rows)
    {
        ZuHouseTheme::drawBadge (g, row.badge, row.slot < 0 ? juce::String ("A-B") : slotLetter (row.slot),
                                 badgeColour (row.slot));

        if (row.error.isNotEmpty())
        {
            drawCellText (g, row.error, errorFont(), ZuColours::danger.brighter (0.25f), row.errorArea);
            continue;
        }

        for (const auto& cell : row.cells)
        {
            const auto& metric = cell.metric;
            const auto x = cell.box.getX(), top = cell.box.getY(), h = cell.box.getHeight(), width = cell.box.getWidth();
            // The label is required here as it is for targets, so only cells that can be clicked
            // light up.
            const bool hovered = metric.label.isNotEmpty() && pointer.inside && cell.hoverArea.contains (pointer.position);
            if (hovered)
                ZuHouseTheme::drawHoverWash (g, { x - 6.0f, top + 1.0f, std::max (width + 12.0f, 0.0f), std::max (h - 2.0f, 0.0f) },
                                             1.0f, 4.0f);

            const auto gradeColour = metricValueColour (metric.grade);
            drawCellText (g, metric.label, labelFont(), hovered ? ZuColours::textMuted : ZuColours::dim,
                      { x, top, cell.labelWidth + 4.0f, h });
            const float valueX = x + cell.labelWidth + textGap;
            drawCellText (g, metric.value, valueFont(), hovered ? juce::Colours::white : gradeColour,
                      { valueX, top, cell.valueWidth + 4.0f, h });
            if (metric.detail.isNotEmpty())
                drawCellText (g, metric.detail.toUpperCase(), labelFont(), gradeColour,
                          { valueX + cell.valueWidth + textGap, top, cell.detailWidth + 4.0f, h });
        }
    }
}

std::vector<VhStripTarget> drawMetricsStrip (juce::Graphics& g, const std::vector<VhMetricGroup>& groups,
                                             juce::Rectangle<float> area, VhStripPointer pointer)
{
    auto layout = layOutMetricsStrip (groups, area);
    drawMetricsStrip (g, layout, pointer);
    // A member of a local object is not moved on return by itself; the explicit move spares a copy
    // of the list.
    return std::move (layout.targets);
}

#pragma once

#include "verdicts/VhReportRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The table of headline numbers under the chart: one row per metric group with its slot badge,
// then one cell per metric, the cells aligned in columns across the rows.

/** Where the pointer is, as the strip needs it for hovering. */
struct VhStripPointer
{
    bool inside = false;            // the pointer is over the component
    juce::Point<float> position;    // its last position in the component
};

/** A labelled cell the user can click for its explanation. */
struct VhStripTarget
{
    juce::Rectangle<float> area;
    juce::String title;
    juce::String value;
    juce::String detail;
    int grade = 0;
    int slot = 0;
};

/** One metric cell as laid out: its box (from the label's left edge), its texts' widths and the
    area the pointer lights and clicks. */
struct VhStripCell
{
    VhMetric metric;
    juce::Rectangle<float> box;
    float labelWidth = 0.0f, valueWidth = 0.0f, detailWidth = 0.0f;
    juce::Rectangle<float> hoverArea;
};

/** One group's row: its slot badge, then its error or its cells. */
struct VhStripRow
{
    int slot = 0;
    juce::Rectangle<float> badge;
    juce::String error;
    juce::Rectangle<float> errorArea;
    std::vector<VhStripCell> cells;
};

/** The strip laid out in an area, with one target per labelled cell in drawing order. Cells that
    no longer fit on their row are left out, with their targets. */
struct VhStripLayout
{
    std::vector<VhStripRow> rows;
    std::vector<VhStripTarget> targets;
};

/** The colour of a metric's value: the highlight for ungraded numbers, else the grade's colour. */
juce::Colour metricValueColour (int grade);

VhStripLayout layOutMetricsStrip (const std::vector<VhMetricGroup>& groups, juce::Rectangle<float> area);

/** Draws a laid-out strip, the cell under the pointer lit. */
void drawMetricsStrip (juce::Graphics& g, const VhStripLayout& layout, VhStripPointer pointer);

/** Lays the groups out in the area, draws them and returns the layout's targets. */
std::vector<VhStripTarget> drawMetricsStrip (juce::Graphics& g, const std::vector<VhMetricGroup>& groups,
                                             juce::Rectangle<float> area, VhStripPointer pointer);

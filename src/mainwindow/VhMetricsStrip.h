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

/** The colour of a metric's value: the highlight for ungraded numbers, else the grade's colour. */
juce::Colour metricValueColour (int grade);

/** Draws the groups into the area and returns one target per labelled cell drawn, in drawing
    order. Cells that no longer fit on their row are left out, with their targets. */
std::vector<VhStripTarget> drawMetricsStrip (juce::Graphics& g, const std::vector<VhMetricGroup>& groups,
                                             juce::Rectangle<float> area, VhStripPointer pointer);

#pragma once

#include "charts/VhChartModel.h"
#include "charts/cards/VhReportCard.h"
#include "verdicts/VhReportRecords.h"

#include <vector>

/** What a measurement card shows besides its frame: the chart, a verdict line per entry and a line
    of headline numbers per group (slot below 0: the A-minus-B difference). */
struct VhMeasurementCardContent
{
    VhChartModel chart;
    std::vector<VhMetricGroup> metricGroups;
    std::vector<VhSlotVerdict> verdicts;
    VhReportCard::Header header;
};

/** Draws the measurement card of the shape at the scale over its canvas, from the origin. */
void drawMeasurementCard (juce::Graphics& g, const VhMeasurementCardContent& content, VhReportCard::Shape shape, float scale);

/** The measurement card of the shape at the scale: the chart in a recessed panel, then the verdict
    lines, then the number lines whose cells align in columns across the groups. */
juce::Image renderMeasurementCard (const VhMeasurementCardContent& content, VhReportCard::Shape shape, float scale);

/** Renders and writes the card as PNG; a failed write says why when the system does. */
VhFileWrite writeMeasurementCardPng (const VhMeasurementCardContent& content, VhReportCard::Shape shape,
                                      const juce::File& file, float scale);

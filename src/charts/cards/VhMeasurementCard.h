#pragma once

#include "charts/VhChartModel.h"
#include "charts/cards/VhReportCard.h"
#include "verdicts/VhReportRecords.h"

#include <memory>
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

/** Cards of one content that differ only in the chart's reveal, as renderMeasurementCard draws
    them: what lies under the chart is drawn once and each card starts from a copy of it. render
    may be called from several threads at once. */
class VhRevealCards
{
public:
    VhRevealCards (const VhMeasurementCardContent& content, VhReportCard::Shape shape, float scale);

    /** The card of content, which is the constructor's content with any chart reveal. */
    juce::Image render (const VhMeasurementCardContent& content) const;

private:
    struct Backdrop;
    float scale;
    std::shared_ptr<const Backdrop> backdrop;
};

/** Renders and writes the card as PNG; a failed write says why when the system does. */
VhFileWrite writeMeasurementCardPng (const VhMeasurementCardContent& content, VhReportCard::Shape shape,
                                      const juce::File& file, float scale);

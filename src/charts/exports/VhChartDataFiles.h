#pragma once

#include "charts/VhChartModel.h"
#include "core/VhBinaryFileReplace.h"
#include "verdicts/VhReportRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

class VhExportHost;

/** "good", "ok", "warn", "bad" for grades 1 to 4; "none" for any other value. */
juce::String gradeName (int grade);

/** The chart's traces as "trace,x,y" lines (CR LF, six decimals): each trace's points, then its
    band's lower values as a "<name> (min)" trace when the band has one value per point. */
VhFileWrite writeChartCsv (const VhChartModel& model, const juce::File& file);

/** The chart's axis titles and traces with the tab's metrics, verdicts and methodology line, as
    one JSON object. */
VhFileWrite writeChartJson (const VhChartModel& model, const std::vector<VhMetricGroup>& metricGroups,
                            const std::vector<VhSlotVerdict>& verdicts, const juce::String& analyzer,
                            const juce::String& settings, const juce::File& file);

/** Writes the host's chart as CSV (json false) or JSON into its exports folder and shows the file,
    or reports the failure. */
void exportData (VhExportHost& host, bool json);

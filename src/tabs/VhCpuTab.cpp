/*
 * Measures the processing load of the run's slots and keeps one list of records that the chart,
 * metrics, verdicts and report read. A job collects the records, and takeMeasured then replaces
 * the whole list before the host finishes the run.
 */
#include "tabs/VhCpuTab.h"

#include "charts/VhTabCharts.h"
#include "tabs/VhMetricGroupFill.h"
#include "tabs/VhOtherTabMetrics.h"
#include "tabs/VhPerPassJob.h"
#include "verdicts/VhLaneCollectors.h"
#include "signal/VhResultLists.h"
#include "charts/exports/VhMethodologyLine.h"
#include "verdicts/VhReportRecords.h"

bool VhCpuTab::startTabJob (const VhRunContext& run)
{
    // Rate and channel mode are taken from the host at each start, so values for them in
    // loadSettings have no effect.
    auto params = loadSettings;
    params.sampleRate = host.getSampleRate();
    params.channelMode = host.getChannelMode();
    return startRecordingJob (
        host.measurementEngine(),
        [run, params] (VhJobRecords& records) {
            runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                records.perf.push_back (
                    VhPerfAnalyzer::run (*slot.slot, params, run.engine->stageProgressOutput(), run.cancelTest()));
            });
        },
        [this] (VhJobRecords&& records) {
            takeMeasured (std::move (records.perf));
            host.finishRun();
        });
}

void VhCpuTab::addChart (VhChartModel& model)
{
    addCpuChart (model, currentLoads, chartFeed());
}

void VhCpuTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addGroups (host, currentLoads, cpuMetrics, groups);
}

void VhCpuTab::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    collectCpuVerdicts (host, currentLoads, verdicts);
}

bool VhCpuTab::hasCurrentResult() const
{
    return ! currentLoads.empty();
}

void VhCpuTab::takeMeasured (std::vector<VhPerfResult> records)
{
    currentLoads = std::move (records);
}

void VhCpuTab::resetSettings()
{
    loadSettings = {};
}

void VhCpuTab::clearResults()
{
    currentLoads.clear();
}

void VhCpuTab::dropStaleResults (const VhStaleTest& isStale)
{
    removeStaleResults (currentLoads, isStale);
}

void VhCpuTab::addMethodologySettings (VhMethodologySettings& settings) const
{
    settings.cpuLevelDb = loadSettings.levelDb;
}

void VhCpuTab::addCurrentLists (VhReportInput& lists) const
{
    // The report input points at the tab's own list, so clearing or replacing the results also
    // changes what it sees.
    lists.perf = &currentLoads;
}

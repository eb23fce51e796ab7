/*
 * Measures the processing load of each slot's plug-in and shows the results as a chart, metrics
 * and verdicts. A run works through the slots in a recording job, then hands the list to the
 * window and finishes the run. Nothing here is live: the live queries answer false, and syncing
 * the live settings stops the live engine.
 */
#include "mainwindow/VhCpuTab.h"

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMetricGroupFill.h"
#include "mainwindow/VhOtherTabMetrics.h"
#include "mainwindow/VhPerPassJob.h"
#include "verdicts/VhLaneCollectors.h"

bool VhCpuTab::startTabJob (const VhRunContext& run)
{
    auto params = loadSettings;
    params.sampleRate = window.sampleRate;
    params.channelMode = window.channelMode;
    // The job captures the run and the settings by value, so it does not depend on this function's
    // locals once the function has returned.
    return startRecordingJob (
        *window.engine,
        [run, params] (VhJobRecords& records) {
            runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                records.perf.push_back (
                    VhPerfAnalyzer::run (*slot.slot, params, run.engine->stageProgressOutput(), run.cancelTest()));
            });
        },
        [this] (VhJobRecords&& records) {
            window.promotePerf (std::move (records.perf));
            window.finishRun();
        });
}

void VhCpuTab::addChart (VhChartModel& model, const VhChartFeedContext& context)
{
    addCpuChart (model, currentLoads, context);
}

void VhCpuTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addGroups (window, currentLoads, cpuMetrics, groups);
}

void VhCpuTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    collectCpuVerdicts (verdictWindow, currentLoads, verdicts);
}

bool VhCpuTab::hasCurrentResult() const
{
    // An empty list is the only sign that there is no result; a list whose entries hold errors
    // still counts as one.
    return ! currentLoads.empty();
}

bool VhCpuTab::viewRunsLive() const
{
    return false;
}

bool VhCpuTab::startsLiveWhenShown() const
{
    return false;
}

void VhCpuTab::syncLiveSettings()
{
    window.liveEngine->stop();
}

bool VhCpuTab::pullLiveResults()
{
    return false;
}

void VhCpuTab::addChips (std::vector<VhChip>&)
{
}

bool VhCpuTab::hasSpeedChip() const
{
    return false;
}

void VhCpuTab::addMethodologyFacts (VhMethodologyInput&) const
{
}

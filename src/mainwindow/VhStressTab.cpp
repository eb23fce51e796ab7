/*
 * Runs the stress tests once per slot as a recorded job and passes the results to the window. The
 * work callback collects results in the job's own records, so the current list stays as it is
 * until the second callback moves them over and ends the run. Chart, metrics, verdicts and chips
 * stay empty because the tab draws its own page.
 */
#include "mainwindow/VhStressTab.h"

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhPerPassJob.h"

bool VhStressTab::startTabJob (const VhRunContext& run)
{
    // Works on a copy: the sample rate is set for this run only, and later edits to the settings
    // do not reach the job.
    auto params = stressSettings;
    params.sampleRate = window.sampleRate;
    return startRecordingJob (
        *window.engine,
        [run, params] (VhJobRecords& records) {
            runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                records.stress.push_back (VhStressAnalyzer::run (*slot.slot, params, run.engine->stageProgressOutput(),
                                                                       0.0f, 1.0f, run.cancelTest(),
                                                                       stressStatus (run, slot)));
            });
        },
        [this] (VhJobRecords&& records) {
            window.promoteStress (std::move (records.stress));
            window.finishRun();
        });
}

void VhStressTab::addChart (VhChartModel&, const VhChartFeedContext&)
{
    // The tab draws its own page.
}

void VhStressTab::collectMetrics (std::vector<VhMetricGroup>&) const
{
}

void VhStressTab::collectVerdicts (const VhVerdictWindow&, std::vector<VhSlotVerdict>&) const
{
}

bool VhStressTab::hasCurrentResult() const
{
    return ! currentStressRuns.empty();
}

bool VhStressTab::viewRunsLive() const
{
    return false;
}

bool VhStressTab::startsLiveWhenShown() const
{
    return false;
}

void VhStressTab::syncLiveSettings()
{
    // Stops whatever another tab left running, as this one has no live mode.
    window.liveEngine->stop();
}

bool VhStressTab::pullLiveResults()
{
    return false;
}

void VhStressTab::addChips (std::vector<VhChip>&)
{
}

bool VhStressTab::hasSpeedChip() const
{
    return false;
}

void VhStressTab::addMethodologyFacts (VhMethodologyInput&) const
{
}

/*
 * Runs the software tests once per slot as a recorded job and passes the results to the window.
 * startTabJob hands over two callbacks: the first fills the job's own records, the second moves
 * them to the window and then ends the run. The other overrides mostly add nothing or answer
 * false, since the tab draws its own page and has no live mode.
 */
#include "mainwindow/VhSoftwareTab.h"

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhPerPassJob.h"
#include "softwaretests/VhSoftwareHarness.h"

bool VhSoftwareTab::startTabJob (const VhRunContext& run)
{
    VhSoftwareAnalyzer::Params params;
    // The parameters are captured by value, so the job keeps the sample rate read here.
    params.sampleRate = window.getSampleRate();
    return startRecordingJob (
        window.measurementEngine(),
        [run, params] (VhJobRecords& records) {
            runEachSlotOnce (run, false, [&] (const VhRunSlot& slot) {
                records.software.push_back (VhSoftwareAnalyzer::runIsolated (
                    *slot.slot, params, run.engine->stageProgressOutput(), 0.0f, 1.0f, run.cancelTest(),
                    softwareStatus (run, slot)));
            });
        },
        [this] (VhJobRecords&& records) {
            window.promoteSoftware (std::move (records.software));
            window.finishRun();
        });
}

void VhSoftwareTab::addChart (VhChartModel&, const VhChartFeedContext&)
{
    // The tab draws its own page.
}

void VhSoftwareTab::collectMetrics (std::vector<VhMetricGroup>&) const
{
}

void VhSoftwareTab::collectVerdicts (const VhVerdictWindow&, std::vector<VhSlotVerdict>&) const
{
}

bool VhSoftwareTab::hasCurrentResult() const
{
    return ! currentTestRuns.empty();
}

bool VhSoftwareTab::viewRunsLive() const
{
    return false;
}

bool VhSoftwareTab::startsLiveWhenShown() const
{
    return false;
}

void VhSoftwareTab::syncLiveSettings()
{
    // With no live mode here, an analysis started on another tab must not run on.
    window.liveAnalysisEngine().stop();
}

bool VhSoftwareTab::pullLiveResults()
{
    return false;
}

void VhSoftwareTab::addChips (std::vector<VhChip>&)
{
}

bool VhSoftwareTab::hasSpeedChip() const
{
    return false;
}

void VhSoftwareTab::addMethodologyFacts (VhMethodologyInput&) const
{
}

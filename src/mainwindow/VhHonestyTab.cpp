/*
 * Serves a tab whose content comes from one list of check records, currentChecks. A recording job
 * produces the records, and the chart, the metric groups, the verdicts and the methodology facts
 * are all read from that same list. The tab has no live mode: its live hooks answer false, and
 * handing over its live settings stops the live engine.
 */
#include "mainwindow/VhHonestyTab.h"

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMeasuredFactsFill.h"
#include "mainwindow/VhMetricGroupFill.h"
#include "mainwindow/VhOtherTabMetrics.h"
#include "mainwindow/VhPerPassJob.h"
#include "verdicts/VhLaneCollectors.h"

bool VhHonestyTab::startTabJob (const VhRunContext& run)
{
    // A copy, so that the window's sample rate applies to this run and the stored checkSettings
    // stay as they are.
    auto params = checkSettings;
    params.sampleRate = window.sampleRate;
    return startRecordingJob (*window.engine,
                              perPassJob (run, params, window.channelMode, &VhJobRecords::checks, &VhChecksAnalyzer::run),
                              [this] (VhJobRecords&& records) {
                                  // The checks are handed over before finishRun, so whatever the
                                  // window does at the run's end comes after the new records.
                                  window.promoteChecks (std::move (records.checks));
                                  window.finishRun();
                              });
}

void VhHonestyTab::addChart (VhChartModel& model, const VhChartFeedContext& context)
{
    addHonestyChart (model, currentChecks, context);
}

void VhHonestyTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addGroups (window, currentChecks, taggedRows (currentChecks, honestyMetrics), groups);
}

void VhHonestyTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    collectHonestyVerdicts (verdictWindow, currentChecks, verdicts);
}

bool VhHonestyTab::hasCurrentResult() const
{
    return ! currentChecks.empty();
}

bool VhHonestyTab::viewRunsLive() const
{
    return false;
}

bool VhHonestyTab::startsLiveWhenShown() const
{
    return false;
}

// Live control calls this when LIVE is on and this tab is shown; stopping the engine keeps the
// previous tab's signal from streaming on.
void VhHonestyTab::syncLiveSettings()
{
    window.liveEngine->stop();
}

bool VhHonestyTab::pullLiveResults()
{
    return false;
}

void VhHonestyTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (window.channelChip());
}

bool VhHonestyTab::hasSpeedChip() const
{
    return false;
}

void VhHonestyTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    addChannels (in.facts, currentChecks);
}

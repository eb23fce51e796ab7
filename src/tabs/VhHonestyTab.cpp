/*
 * Runs the checks measurement and feeds its one result list to the chart, metrics, verdicts and
 * report. A run works on a copy of the settings, and its completion replaces the whole list on the
 * message thread. There are no live results here, so the list changes through a finished run, a
 * clear or the removal of stale results.
 */
#include "tabs/VhHonestyTab.h"

#include "charts/VhTabCharts.h"
#include "signal/VhResultLists.h"
#include "tabs/VhMeasuredFactsFill.h"
#include "tabs/VhMetricGroupFill.h"
#include "tabs/VhOtherTabMetrics.h"
#include "tabs/VhPerPassJob.h"
#include "verdicts/VhLaneCollectors.h"
#include "verdicts/VhMeasuredAt.h"
#include "verdicts/VhReportRecords.h"

bool VhHonestyTab::startTabJob (const VhRunContext& run)
{
    // The host's sample rate goes into the copy, so checkSettings itself stays as it was.
    auto params = checkSettings;
    params.sampleRate = host.getSampleRate();
    return startRecordingJob (host.measurementEngine(),
                              perPassJob (run, params, host.getChannelMode(), &VhJobRecords::checks, &VhChecksAnalyzer::run),
                              [this] (VhJobRecords&& records) {
                                  // Store first, then finish: the host would otherwise end the run
                                  // with the previous list still in the tab.
                                  takeMeasured (std::move (records.checks));
                                  host.finishRun();
                              });
}

void VhHonestyTab::addChart (VhChartModel& model)
{
    addHonestyChart (model, currentChecks, chartFeed());
}

void VhHonestyTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addGroups (host, currentChecks, taggedRows (currentChecks, honestyMetrics), groups);
}

void VhHonestyTab::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    collectHonestyVerdicts (host, currentChecks, verdicts);
    // The page has no level chip: a verdict drawn on the driven pass names the level of its music.
    for (auto& entry : verdicts)
        if (const auto* checks = findResultBySlot (currentChecks, entry.slot); checks != nullptr && checks->error.isEmpty())
            entry.conditions = musicLevelNote (checks->drivenTested, checks->drivenLevelDb);
}

bool VhHonestyTab::hasCurrentResult() const
{
    return ! currentChecks.empty();
}

void VhHonestyTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (host.channelChip());
}

void VhHonestyTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    addChannels (in.facts, currentChecks);
}

void VhHonestyTab::takeMeasured (std::vector<VhChecksResult> records)
{
    // The new list replaces the old one whole, so a slot that was not part of this run loses its
    // earlier result.
    currentChecks = std::move (records);
}

void VhHonestyTab::resetSettings()
{
    // Results stay; clearResults is what empties them.
    checkSettings = {};
}

void VhHonestyTab::clearResults()
{
    currentChecks.clear();
}

void VhHonestyTab::dropStaleResults (const VhStaleTest& isStale)
{
    removeStaleResults (currentChecks, isStale);
}

void VhHonestyTab::addCurrentLists (VhReportInput& lists) const
{
    // The report gets a pointer to the tab's own list, not a copy, so the tab must outlive the
    // input and a new run changes what it reads.
    lists.checks = &currentChecks;
}

/*
 * Runs the stress tests on the slots and keeps their results for the findings page and the report.
 * The job measures into its own records, and its second callback moves them into
 * currentStressRuns, which the other methods read, prune or empty. The settings live apart from
 * the results, so resetting one leaves the other alone.
 */
#include "tabs/VhStressTab.h"

#include "tabs/VhFindingsContent.h"
#include "tabs/VhPerPassJob.h"
#include "signal/VhResultLists.h"
#include "verdicts/VhReportRecords.h"
#include "verdicts/VhRobustnessVerdict.h"

bool VhStressTab::startTabJob (const VhRunContext& run)
{
    // A copy, so the sample rate is filled in for this run only and later changes to
    // stressSettings do not reach a running job.
    auto params = stressSettings;
    params.sampleRate = host.getSampleRate();
    return startRecordingJob (
        host.measurementEngine(),
        [run, params] (VhJobRecords& records) {
            runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                records.stress.push_back (VhStressAnalyzer::run (*slot.slot, params, run.engine->stageProgressOutput(),
                                                                       0.0f, 1.0f, run.cancelTest(),
                                                                       stressStatus (run, slot)));
            });
        },
        [this] (VhJobRecords&& records) {
            // Stored before finishRun, which puts the results on screen.
            takeMeasured (std::move (records.stress));
            host.finishRun();
        });
}

bool VhStressTab::hasCurrentResult() const
{
    return ! currentStressRuns.empty();
}

void VhStressTab::takeMeasured (std::vector<VhStressResult> records)
{
    currentStressRuns = std::move (records);
}

void VhStressTab::resetSettings()
{
    stressSettings = {};
}

void VhStressTab::clearResults()
{
    currentStressRuns.clear();
}

void VhStressTab::dropStaleResults (const VhStaleTest& isStale)
{
    removeStaleResults (currentStressRuns, isStale);
}

void VhStressTab::addCurrentLists (VhReportInput& lists) const
{
    // Lends the tab's own list by pointer, so it must not outlive the tab.
    lists.stress = &currentStressRuns;
}

void VhStressTab::fillFindingsPage (VhFindingsContent& content, const VhChangedSince& changedSince) const
{
    const auto isShown = [this] (int slot) { return host.isSlotShown (slot); };
    content.cards = findingCards (currentStressRuns, isShown, robustnessVerdict, stressFindingRows, changedSince);
    content.glossary = vhStressGlossary;
    content.glossaryCount = 5;
}

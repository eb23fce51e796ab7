/*
 * Runs the software tests on the slots and keeps their results for the findings page and the
 * report. startTabJob measures into a VhJobRecords on the job's side; the second callback moves
 * the list into currentTestRuns, which the other methods read, prune or empty. A new run replaces
 * the whole list.
 */
#include "tabs/VhSoftwareTab.h"

#include "softwaretests/VhSoftwareHarness.h"
#include "tabs/VhFindingsContent.h"
#include "tabs/VhPerPassJob.h"
#include "signal/VhResultLists.h"
#include "verdicts/VhReportRecords.h"
#include "verdicts/VhSoftwareVerdict.h"

bool VhSoftwareTab::startTabJob (const VhRunContext& run)
{
    // The job captures run and params by value, so it does not depend on this call's locals after
    // startTabJob returns.
    VhSoftwareAnalyzer::Params params;
    params.sampleRate = host.getSampleRate();
    return startRecordingJob (
        host.measurementEngine(),
        [run, params] (VhJobRecords& records) {
            runEachSlotOnce (run, false, [&] (const VhRunSlot& slot) {
                records.software.push_back (VhSoftwareAnalyzer::runIsolated (
                    *slot.slot, params, run.engine->stageProgressOutput(), 0.0f, 1.0f, run.cancelTest(),
                    softwareStatus (run, slot)));
            });
        },
        [this] (VhJobRecords&& records) {
            // The results must be in place before finishRun, which has the window show them.
            takeMeasured (std::move (records.software));
            host.finishRun();
        });
}

bool VhSoftwareTab::hasCurrentResult() const
{
    return ! currentTestRuns.empty();
}

void VhSoftwareTab::takeMeasured (std::vector<VhSoftwareResult> records)
{
    currentTestRuns = std::move (records);
}

void VhSoftwareTab::clearResults()
{
    currentTestRuns.clear();
}

void VhSoftwareTab::dropStaleResults (const VhStaleTest& isStale)
{
    removeStaleResults (currentTestRuns, isStale);
}

void VhSoftwareTab::addCurrentLists (VhReportInput& lists) const
{
    // A pointer to the tab's own list, not a copy: it shows later changes and must not outlive the
    // tab.
    lists.software = &currentTestRuns;
}

void VhSoftwareTab::fillFindingsPage (VhFindingsContent& content, const VhChangedSince& changedSince) const
{
    const auto isShown = [this] (int slot) { return host.isSlotShown (slot); };
    content.cards = findingCards (currentTestRuns, isShown, softwareVerdict, softwareFindingRows, changedSince);
    content.glossary = vhSoftwareGlossary;
    // NOTES is explained under the card of a single instrument.
    const auto firstShown = std::find_if (currentTestRuns.begin(), currentTestRuns.end(),
                                          [&] (const VhSoftwareResult& result) { return isShown (result.slot); });
    // The card count is tested first, because with no shown result firstShown is the end iterator.
    content.glossaryCount = content.cards.size() == 1 && firstShown->instrument ? 6 : 5;
}

/*
 * Runs the null test between slots 0 and 1 and supplies its records to the window's chart,
 * metrics, verdicts and methodology facts. A measured run collects one record per pass and hands
 * the whole batch to the window when the job is done, while live results are taken by
 * pullLiveResults. What is shown reads from currentNulls, with nullsAreLive telling whether those
 * records came from live analysis.
 */
#include "mainwindow/VhAbTab.h"

#include "mainwindow/VhLiveTake.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMeasuredFactsFill.h"
#include "mainwindow/VhOtherTabMetrics.h"
#include "mainwindow/VhPerPassJob.h"
#include "verdicts/VhCompareVerdict.h"

namespace
{
/** Every null test makes a group of the comparison (slot -1), shown slots or not. */
void addNullGroups (const std::vector<VhNullResult>& list, std::vector<VhMetricGroup>& groups)
{
    for (const auto& record : list)
    {
        auto& group = groups.emplace_back();
        group.slot = -1;
        group.error = record.error;
        // A failed record keeps its group, with the error and no metrics. The flag is true when
        // several passes were made: false for one record, true for two.
        if (resultOk (record))
            group.metrics = nullMetrics (record, list.size() > 1);
    }
}
} // namespace

bool VhAbTab::startTabJob (const VhRunContext& run)
{
    auto params = nullSettings;
    params.sampleRate = window.sampleRate;
    const int channel = window.channelMode;
    auto* a = window.slotManager->getSlot (0);
    auto* b = window.slotManager->getSlot (1);
    // Settings and channel are copied into the job, so a change in the window during the run
    // cannot alter it. The two slots are held as plain pointers and dereferenced there: both must
    // be loaded and outlive the job.
    return startRecordingJob (
        *window.engine,
        [run, params, channel, a, b] (VhJobRecords& records) {
            runNullPasses (run, channel, [&] (int pass) {
                // A fresh copy for each pass, differing from the others only in its channel mode.
                auto p = params;
                p.channelMode = pass;
                records.nulls.push_back (
                    VhNullAnalyzer::run (*a, *b, p, run.engine->stageProgressOutput(), run.cancelTest()));
            });
        },
        [this] (VhJobRecords&& records) {
            window.promoteNull (std::move (records.nulls));
            window.finishRun();
        });
}

void VhAbTab::addChart (VhChartModel& model, const VhChartFeedContext& context)
{
    addNullChart (model, currentNulls, context);
}

void VhAbTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addNullGroups (currentNulls, groups);
}

void VhAbTab::collectVerdicts (const VhVerdictWindow&, std::vector<VhSlotVerdict>& verdicts) const
{
    // The first usable record alone gives the verdict: if pass one failed and pass two succeeded,
    // pass two decides. With none usable no verdict is added.
    for (const auto& record : currentNulls)
        if (resultOk (record))
        {
            verdicts.push_back ({ -1, compareVerdict (record) });
            break;
        }
}

bool VhAbTab::hasCurrentResult() const
{
    // Failed records count too, so a run that ended in errors still has something to show.
    return ! currentNulls.empty();
}

bool VhAbTab::viewRunsLive() const
{
    return true;
}

bool VhAbTab::startsLiveWhenShown() const
{
    return true;
}

void VhAbTab::syncLiveSettings()
{
    window.liveEngine->startNull (nullSettings.file.getFullPathName(), window.sampleRate);
}

bool VhAbTab::pullLiveResults()
{
    return takeLive (window.liveEngine->nullResults(), currentNulls, heldNulls, nullsAreLive);
}

void VhAbTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (window.channelChip());
    window.addAbChips (chips);
}

bool VhAbTab::hasSpeedChip() const
{
    return true;
}

void VhAbTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    auto& f = in.facts;
    addChannels (f, currentNulls);
    // front() on an empty vector is undefined, hence the test; without records the source is left
    // as it was.
    if (! currentNulls.empty())
        f.nullSource = currentNulls.front().source;
    in.liveShown = nullsAreLive;
}

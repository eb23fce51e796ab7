/*
 * Runs one tab with two kinds of results: decays for the decay view, and curves for every other
 * view. Nearly every method branches on the view to choose the list it reads. A measuring job
 * fills its own records, and its completion callback passes them to the window and then finishes
 * the run. Live results reach the curves through pullLiveResults, and curvesAreLive tells the
 * chart and the methodology facts about it.
 */
#include "mainwindow/VhFrequencyTab.h"

#include "mainwindow/VhLiveTake.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMeasuredFactsFill.h"
#include "mainwindow/VhMetricGroupFill.h"
#include "mainwindow/VhPerPassJob.h"
#include "mainwindow/VhTabMetrics.h"
#include "verdicts/VhLaneCollectors.h"

namespace
{
/** A run of records of one slot (levels, steps, channels) gives one group, from its first record. */
void addCurveGroups (const VhMainComponent& component, const std::vector<VhCurveResult>& list,
                     std::vector<VhMetricGroup>& groups)
{
    // No slot has this number, so the first shown record opens a group. Only neighbours are
    // compared, so a slot's records must stand together: slots 0, 0, 1 give two groups, but 0, 1,
    // 0 would give three.
    int lastSlot = -1000;
    for (const auto& record : list)
    {
        if (! component.isSlotShown (record.slot) || record.slot == lastSlot)
            continue;
        lastSlot = record.slot;
        auto& group = groups.emplace_back();
        group.slot = record.slot;
        group.name = record.pluginName;
        group.error = record.error;
        // A failed record still gets its group, with the error and no metrics.
        if (resultOk (record))
            group.metrics = frequencyMetrics (record, channelTag (record, list), list);
    }
}
} // namespace

bool VhFrequencyTab::startTabJob (const VhRunContext& run)
{
    const double rate = window.sampleRate;
    const int channel = window.channelMode;
    auto& e = *window.engine;

    if (view == View::decay)
    {
        auto params = decaySettings;
        params.sampleRate = rate;
        // The decay run takes its level from the sweep settings, so one level setting serves both
        // kinds of measurement.
        params.levelDbfs = sweepSettings.levelDb;
        return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::decays, &VhDecayAnalyzer::run),
                        [this] (VhJobRecords&& records) {
                            // The records are handed over first, so the window has them when
                            // finishRun is called.
                            window.promoteDecays (std::move (records.decays));
                            window.finishRun();
                        });
    }
    auto params = sweepSettings;
    params.sampleRate = rate;
    // Four fixed levels replace the chosen one in a multi-level run; otherwise the list holds just
    // that level.
    const auto levels = multiLevel ? std::vector<double> { -24.0, -12.0, -6.0, 0.0 }
                                          : std::vector<double> { sweepSettings.levelDb };
    // The job holds copies of the settings, levels and channel, so changing them in the tab
    // afterwards does not alter a run already started.
    return startRecordingJob (
        e,
        [run, params, channel, levels] (VhJobRecords& records) {
            runCurveLevels (run, channel, levels, [&] (VhPluginSlot& slot, double level, int pass, bool extraChecks) {
                // Each pass starts from a fresh copy and sets only its level, channel pass and
                // repeat check, so nothing carries over from the pass before.
                auto p = params;
                p.levelDb = level;
                p.channelMode = pass;
                p.repeat = extraChecks;
                records.curves.push_back (
                    VhCurveAnalyzer::run (slot, p, run.engine->stageProgressOutput(), run.cancelTest()));
            });
        },
        [this] (VhJobRecords&& records) {
            window.promoteCurves (std::move (records.curves));
            window.finishRun();
        });
}

void VhFrequencyTab::addChart (VhChartModel& model, const VhChartFeedContext& context)
{
    // The waterfall draws the single result that findShownResult picks, while the line chart gets
    // the whole list. The waterfall flag has no effect outside the decay view. Response charts
    // receive the view as a number, so renumbering View changes what addResponseChart is given.
    if (view == View::decay && waterfall)
        addDecayWaterfallChart (model, window.findShownResult (decays), window.heatRangeDb, window.sampleRate);
    else if (view == View::decay)
        addDecayLinesChart (model, decays, context);
    else
        addResponseChart (model, curves, (int) view, context, curvesAreLive, window.liveMagnitudeRange);
}

void VhFrequencyTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    // Decays go through the shared addGroups; curves need their own grouping, because one slot can
    // have a record per level or channel.
    if (view == View::decay)
        addGroups (window, decays, taggedRows (decays, decayMetrics), groups);
    else
        addCurveGroups (window, curves, groups);
}

void VhFrequencyTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    if (view == View::decay)
        collectDecayVerdicts (verdictWindow, decays, verdicts);
    else
        collectResponseVerdicts (verdictWindow, curves, verdicts);
}

bool VhFrequencyTab::hasCurrentResult() const
{
    // Only the list behind the current view counts: measured curves do not make the decay view
    // count as filled.
    return view == View::decay ? ! decays.empty() : ! curves.empty();
}

bool VhFrequencyTab::viewRunsLive() const
{
    return view != View::decay;
}

bool VhFrequencyTab::startsLiveWhenShown() const
{
    return true;
}

void VhFrequencyTab::syncLiveSettings()
{
    // Decay has no live form, so switching to it stops the live engine instead of leaving a curve
    // running unseen.
    if (view == View::decay)
        window.liveEngine->stop();
    else
        window.liveEngine->startCurve (sweepSettings.levelDb, window.sampleRate);
}

bool VhFrequencyTab::pullLiveResults()
{
    return takeLive (window.liveEngine->curveResults(), curves, heldCurves, curvesAreLive);
}

void VhFrequencyTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (window.channelChip());
    window.addFrequencyChips (chips);
}

bool VhFrequencyTab::hasSpeedChip() const
{
    return true;
}

void VhFrequencyTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    auto& f = in.facts;
    if (view == View::decay)
        addChannels (f, decays);
    else
        addChannels (f, curves);
    // When no record qualifies, the pointer is null and the swept parameter keeps its earlier
    // value.
    if (const auto* swept = firstUsable (curves, [] (const VhCurveResult& r) { return r.settingName.isNotEmpty(); }))
        f.sweptParameter = swept->settingName;
    in.liveShown = curvesAreLive;
}

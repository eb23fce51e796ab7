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

    if (window.curveView == 3)
    {
        auto params = window.decayParams;
        params.sampleRate = rate;
        params.levelDbfs = window.curveParams.levelDb;
        return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::decays, &VhDecayAnalyzer::run),
                        [this] (VhJobRecords&& records) {
                            window.promoteDecays (std::move (records.decays));
                            window.finishRun();
                        });
    }
    auto params = window.curveParams;
    params.sampleRate = rate;
    const auto levels = window.curveMulti ? std::vector<double> { -24.0, -12.0, -6.0, 0.0 }
                                          : std::vector<double> { window.curveParams.levelDb };
    return startRecordingJob (
        e,
        [run, params, channel, levels] (VhJobRecords& records) {
            runCurveLevels (run, channel, levels, [&] (VhPluginSlot& slot, double level, int pass, bool extraChecks) {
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
    if (window.curveView == 3 && window.decayWaterfall)
        addDecayWaterfallChart (model, window.findShownResult (window.decayResults), window.heatRangeDb, window.sampleRate);
    else if (window.curveView == 3)
        addDecayLinesChart (model, window.decayResults, context);
    else
        addResponseChart (model, window.curveResults, window.curveView, context, window.curveLive, window.liveMagnitudeRange);
}

void VhFrequencyTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    if (window.curveView == 3)
        addGroups (window, window.decayResults, taggedRows (window.decayResults, decayMetrics), groups);
    else
        addCurveGroups (window, window.curveResults, groups);
}

void VhFrequencyTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    if (window.curveView == 3)
        collectDecayVerdicts (verdictWindow, window.decayResults, verdicts);
    else
        collectResponseVerdicts (verdictWindow, window.curveResults, verdicts);
}

bool VhFrequencyTab::hasCurrentResult() const
{
    return window.curveView == 3 ? ! window.decayResults.empty() : ! window.curveResults.empty();
}

bool VhFrequencyTab::viewRunsLive() const
{
    return window.curveView != 3;
}

bool VhFrequencyTab::startsLiveWhenShown() const
{
    return true;
}

void VhFrequencyTab::syncLiveSettings()
{
    if (window.curveView == 3)
        window.liveEngine->stop();
    else
        window.liveEngine->startCurve (window.curveParams.levelDb, window.sampleRate);
}

bool VhFrequencyTab::pullLiveResults()
{
    return takeLive (window.liveEngine->curveResults(), window.curveResults, window.heldCurveResults, window.curveLive);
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
    if (window.curveView == 3)
        addChannels (f, window.decayResults);
    else
        addChannels (f, window.curveResults);
    if (const auto* swept = firstUsable (window.curveResults, [] (const VhCurveResult& r) { return r.settingName.isNotEmpty(); }))
        f.sweptParameter = swept->settingName;
    in.liveShown = window.curveLive;
}

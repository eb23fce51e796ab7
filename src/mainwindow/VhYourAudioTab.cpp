/*
 * Renders the chosen signal through the plug-in slots and serves the results to the chart, the
 * metrics, the verdicts and the methodology facts. startTabJob hands the work to a recording job,
 * whose completion passes the renders to the window; the reading methods then work from
 * currentRenders. View 5 is the live one: syncLiveSettings starts the live engine for it and stops
 * the engine for the other views.
 */
#include "mainwindow/VhYourAudioTab.h"

#include "charts/VhMaterialCharts.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMeasuredFactsFill.h"
#include "mainwindow/VhMetricGroupFill.h"
#include "mainwindow/VhOtherTabMetrics.h"
#include "mainwindow/VhPerPassJob.h"
#include "verdicts/VhLaneCollectors.h"

bool VhYourAudioTab::startTabJob (const VhRunContext& run)
{
    // A copy, so the values set below stay out of renderSettings; the job captures it by value and
    // no longer depends on this tab's settings.
    auto params = renderSettings;
    params.sampleRate = window.sampleRate;
    params.source = signal;
    // Pitch is read for the pitch view, and also when either slot's test type needs it, whichever
    // view is shown.
    params.readPitch = view == 4 || window.slotTestType (0) == 8 || window.slotTestType (1) == 8;
    params.beforeAfter = view == 5;
    return startRecordingJob (
        *window.engine,
        [run, params] (VhJobRecords& records) {
            runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                records.renders.push_back (
                    VhMaterialRender::run (*slot.slot, params, run.engine->stageProgressOutput(), run.cancelTest()));
            });
        },
        [this] (VhJobRecords&& records) {
            // The renders are handed over before the run is finished, so finishRun comes when they
            // are already in place.
            window.promoteRenders (std::move (records.renders));
            window.finishRun();
        });
}

void VhYourAudioTab::addChart (VhChartModel& model, const VhChartFeedContext& context)
{
    // While the live spectrum streams, it supplies the whole chart and the finished renders are
    // not filtered here.
    if (window.liveSpectrumStreaming())
    {
        window.addLiveTraces (model);
        return;
    }
    std::vector<VhMaterialResult> renders;
    for (const auto& render : currentRenders)
        if (isDrawnResult (render, context))
            renders.push_back (render);
    model = buildSpectrumChart (renders, view, window.sampleRate, std::nullopt);
}

void VhYourAudioTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    const auto& w = window;
    addGroups (
        w, currentRenders,
        [this, &w] (const VhMaterialResult& r)
        {
            // The first match wins: a render in view 5 without a resonance score goes on to the
            // pitch test and otherwise gets programme metrics.
            if (view == 5 && r.resonanceScored)
                return resonanceMetrics (r.resonance);
            if (w.isPitchView() && r.pitchRead)
            {
                // Only slots 0 and 1 are looked up; with another number or no slot, pitchMetrics
                // gets a null plug-in.
                const auto* slot = r.slot == 0 || r.slot == 1 ? w.slotManager->getSlot (r.slot) : nullptr;
                return pitchMetrics (r, viewKey (w), slot != nullptr ? slot->firstPlugin() : nullptr);
            }
            return programmeMetrics (r);
        },
        groups);
}

void VhYourAudioTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    collectMaterialVerdicts (verdictWindow, currentRenders, verdicts);
}

bool VhYourAudioTab::hasCurrentResult() const
{
    return ! currentRenders.empty();
}

bool VhYourAudioTab::viewRunsLive() const
{
    return view == 5;
}

bool VhYourAudioTab::startsLiveWhenShown() const
{
    return view == 5;
}

void VhYourAudioTab::syncLiveSettings()
{
    if (view == 5)
        window.liveEngine->startMaterial (signal, renderSettings.file.getFullPathName(), window.sampleRate);
    else
        window.liveEngine->stop();
}

bool VhYourAudioTab::pullLiveResults()
{
    return view == 5 && window.liveEngine->latestSnapshot().analysed;
}

void VhYourAudioTab::addChips (std::vector<VhChip>& chips)
{
    window.addYourAudioChips (chips);
}

bool VhYourAudioTab::hasSpeedChip() const
{
    return false;
}

void VhYourAudioTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    // Without a usable render the facts stay as the caller filled them.
    if (const auto* render = firstUsable (currentRenders))
    {
        auto& f = in.facts;
        f.renderedName = render->sourceLabel;
        f.renderedSeconds = render->seconds;
        f.renderedBpm = render->bpm;
    }
}

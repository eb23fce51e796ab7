/*
 * Measures and shows how a plug-in's output level follows its input, either as a transfer curve or
 * as an attack and release test, with scopeView choosing between them. A started job hands its
 * finished records to the window, while live results come in through pullLiveResults. Chart,
 * metrics, verdicts and methodology facts all read the one list currentDynamics, so they describe
 * the same results.
 */
#include "mainwindow/VhCompressionTab.h"

#include "mainwindow/VhLiveTake.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMeasuredFactsFill.h"
#include "mainwindow/VhMetricGroupFill.h"
#include "mainwindow/VhPerPassJob.h"
#include "mainwindow/VhTabMetrics.h"
#include "verdicts/VhLaneCollectors.h"

bool VhCompressionTab::startTabJob (const VhRunContext& run)
{
    // Works on a copy, so the window's sample rate goes into this run without changing the stored
    // settings.
    auto params = testSettings;
    params.sampleRate = window.sampleRate;
    return startRecordingJob (*window.engine,
                              perPassJob (run, params, window.channelMode, &VhJobRecords::dynamics, &VhDynamicsAnalyzer::run),
                              [this] (VhJobRecords&& records) {
                                  window.promoteDynamics (std::move (records.dynamics));
                                  window.finishRun();
                              });
}

void VhCompressionTab::addChart (VhChartModel& model, const VhChartFeedContext& context)
{
    const auto& params = testSettings;
    // The attack and release chart gets burst plus recovery as its time span: a 0.2 s burst with
    // 0.3 s of recovery gives 0.5 s.
    if (scopeView)
        addAttackReleaseChart (model, currentDynamics, params.burstSeconds + params.recoverySeconds, context);
    else
        addTransferChart (model, currentDynamics, params.startDb, params.endDb, context);
}

void VhCompressionTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addGroups (window, currentDynamics, taggedRows (currentDynamics, compressionMetrics), groups);
}

void VhCompressionTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    collectCompressorVerdicts (verdictWindow, currentDynamics, verdicts);
}

bool VhCompressionTab::hasCurrentResult() const
{
    return ! currentDynamics.empty();
}

bool VhCompressionTab::viewRunsLive() const
{
    return ! scopeView;
}

bool VhCompressionTab::startsLiveWhenShown() const
{
    return ! scopeView;
}

void VhCompressionTab::syncLiveSettings()
{
    // Live shows the transfer curve; the attack and release view needs a measurement.
    scopeView = false;
    // The settings are copied into the spec here, so a later change to them reaches the live
    // engine only through another call.
    const auto& params = testSettings;
    VhLiveEngine::DynamicsSpec spec;
    spec.startDb = params.startDb;
    spec.endDb = params.endDb;
    spec.settleSeconds = params.settleSeconds;
    spec.detector = params.detector;
    spec.upAndDown = params.upAndDown;
    spec.sampleRate = window.sampleRate;
    window.liveEngine->startDynamics (spec);
}

bool VhCompressionTab::pullLiveResults()
{
    return takeLive (window.liveEngine->dynamicsResults(), currentDynamics, heldDynamics,
                     dynamicsAreLive);
}

void VhCompressionTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (window.channelChip());
    window.addCompressionChips (chips);
}

bool VhCompressionTab::hasSpeedChip() const
{
    return true;
}

void VhCompressionTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    auto& f = in.facts;
    addChannels (f, currentDynamics);
    // Without a usable result the burst levels and the sidechain flag keep the values they came in
    // with.
    if (const auto* dynamics = firstUsable (currentDynamics))
    {
        f.burstStartDb = dynamics->burstLowDb;
        f.burstEndDb = dynamics->burstHighDb;
        f.viaSidechain = dynamics->viaSidechain;
    }
    in.liveShown = dynamicsAreLive;
}

/*
 * Shows a test tone through the live engine and starts no job of its own. syncLiveSettings hands
 * the engine the tone and view settings, pullLiveResults turns the engine's scope results into
 * currentScopes, and metrics and verdicts read that list. The chart goes past the list and reads
 * the engine directly.
 */
#include "mainwindow/VhWaveformTab.h"

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMetricGroupFill.h"
#include "mainwindow/VhTabMetrics.h"
#include "verdicts/VhLaneCollectors.h"

namespace
{
// Copies the common head by assigning through the base type, then the levels and the latency field
// by field.
VhWaveformResult waveformOf (const VhScopeResult& scope)
{
    VhWaveformResult result;
    static_cast<VhResultHead&> (result) = scope;
    result.inputPeakDbfs = scope.inputPeakDb;
    result.outputPeakDbfs = scope.outputPeakDb;
    result.outputRmsDb = scope.outputRmsDb;
    result.latency = scope.latency;
    return result;
}
} // namespace

bool VhWaveformTab::startTabJob (const VhRunContext&)
{
    return false; // live only
}

void VhWaveformTab::addChart (VhChartModel& model, const VhChartFeedContext& context)
{
    // The tab is live only, and its result list keeps levels without the samples, so the
    // curves come from the live engine's latest periods.
    addWaveformChart (model, window.liveEngine->scopeResults(), shaperView, context);
}

void VhWaveformTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addGroups (window, currentScopes, waveformMetrics, groups);
}

void VhWaveformTab::collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const
{
    collectOutputVerdicts (verdictWindow, currentScopes, verdicts);
}

bool VhWaveformTab::hasCurrentResult() const
{
    return ! currentScopes.empty();
}

bool VhWaveformTab::viewRunsLive() const
{
    return true;
}

bool VhWaveformTab::startsLiveWhenShown() const
{
    return true;
}

void VhWaveformTab::syncLiveSettings()
{
    // Frequency and level are the distortion tab's, so a change there applies here too. The
    // waveshaper view runs shape 0 whatever was chosen, while the chosen shape stays stored for
    // the scope view.
    window.liveEngine->startScope (window.distortionTab().harmonicsParams().frequency, window.distortionTab().harmonicsParams().levelDb,
                                   shaperView ? 0 : shape, delaySamples, window.sampleRate);
}

bool VhWaveformTab::pullLiveResults()
{
    const auto live = window.liveEngine->scopeResults();
    // An empty answer leaves the previous results in place, so metrics and verdicts keep something
    // to read; false reports that nothing was taken over.
    if (live.empty())
        return false;
    currentScopes.clear();
    for (const auto& scope : live)
        currentScopes.push_back (waveformOf (scope));
    return true;
}

void VhWaveformTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (window.channelChip());
    window.addWaveformChips (chips);
    window.addToneChips (chips);
}

bool VhWaveformTab::hasSpeedChip() const
{
    return true;
}

void VhWaveformTab::addMethodologyFacts (VhMethodologyInput&) const
{
}

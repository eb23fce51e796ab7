/*
 * Runs the level ramp and burst test, keeps its records and hands them to the chart, metrics,
 * verdicts and report. Measured records arrive through takeMeasured, live ones through takeLive,
 * and both land in the same current list, with a flag telling which kind it holds. While live
 * records are current, the measured ones wait in a second list, which the report uses instead.
 * Only the transfer view works live.
 */
#include "tabs/VhCompressionTab.h"

#include "analyzers/VhLiveEngine.h"
#include "charts/VhTabCharts.h"
#include "tabs/VhLiveTake.h"
#include "tabs/VhMeasuredFactsFill.h"
#include "tabs/VhMetricGroupFill.h"
#include "tabs/VhPerPassJob.h"
#include "tabs/VhTabMetrics.h"
#include "verdicts/VhLaneCollectors.h"
#include "signal/VhResultLists.h"
#include "charts/exports/VhMethodologyLine.h"
#include "tabs/VhReportCopies.h"
#include "verdicts/VhReportRecords.h"

bool VhCompressionTab::startTabJob (const VhRunContext& run)
{
    // The job gets its own copy with the host's rate filled in, so a chip clicked during the run
    // can't change what is being measured.
    auto params = testSettings;
    params.sampleRate = host.getSampleRate();
    return startRecordingJob (host.measurementEngine(),
                              perPassJob (run, params, host.getChannelMode(), &VhJobRecords::dynamics, &VhDynamicsAnalyzer::run),
                              [this] (VhJobRecords&& records) {
                                  // The records are stored before the host is told the run is
                                  // over, so whatever it then reads from this tab is the new
                                  // result.
                                  takeMeasured (std::move (records.dynamics));
                                  host.finishRun();
                              });
}

void VhCompressionTab::addChart (VhChartModel& model)
{
    const auto& params = testSettings;
    // The attack and release chart spans the burst plus its recovery: 2 + 2.5 = 4.5 s with the
    // auto preset. It uses the settings as they are now, not those stored with the records.
    if (view == View::attackRelease)
        addAttackReleaseChart (model, currentDynamics, params.burstSeconds + params.recoverySeconds, chartFeed());
    else
        addTransferChart (model, currentDynamics, params.startDb, params.endDb, chartFeed());
}

void VhCompressionTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addGroups (host, currentDynamics, taggedRows (currentDynamics, compressionMetrics), groups);
}

void VhCompressionTab::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    collectCompressorVerdicts (host, currentDynamics, verdicts);
}

bool VhCompressionTab::hasCurrentResult() const
{
    return ! currentDynamics.empty();
}

bool VhCompressionTab::showsLiveResults() const
{
    return dynamicsAreLive && view == View::transfer;
}

bool VhCompressionTab::viewRunsLive() const
{
    return view == View::transfer;
}

bool VhCompressionTab::startsLiveWhenShown() const
{
    return view == View::transfer;
}

void VhCompressionTab::syncLiveSettings()
{
    // Live shows the transfer curve; the attack and release view needs a measurement.
    view = View::transfer;
    const auto& params = testSettings;
    // The live engine gets the ramp settings only. Burst and sidechain are not part of the spec,
    // which is why their chips ask for no live follow-up.
    VhLiveEngine::DynamicsSpec spec;
    spec.startDb = params.startDb;
    spec.endDb = params.endDb;
    spec.settleSeconds = params.settleSeconds;
    spec.detector = params.detector;
    spec.upAndDown = params.upAndDown;
    spec.sampleRate = host.getSampleRate();
    host.liveAnalysisEngine().startDynamics (spec);
}

bool VhCompressionTab::pullLiveResults()
{
    return takeLive (host.liveAnalysisEngine().dynamicsResults());
}

bool VhCompressionTab::takeLive (std::vector<VhDynamicsResult> records)
{
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function, and this call would not compile.
    return ::takeLive (std::move (records), currentDynamics, heldDynamics, dynamicsAreLive);
}

void VhCompressionTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (host.channelChip());
    addTestChips (chips);
}

bool VhCompressionTab::hasSpeedChip() const
{
    return true;
}

void VhCompressionTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    auto& f = in.facts;
    addChannels (f, currentDynamics);
    // Without a usable record the burst levels and the sidechain fact stay as the caller set them.
    if (const auto* dynamics = firstUsable (currentDynamics))
    {
        f.burstStartDb = dynamics->burstLowDb;
        f.burstEndDb = dynamics->burstHighDb;
        f.viaSidechain = dynamics->viaSidechain;
    }
    in.liveShown = dynamicsAreLive;
}

void VhCompressionTab::takeMeasured (std::vector<VhDynamicsResult> records)
{
    currentDynamics = std::move (records);
    // The held list is left alone here; addReportStandIns and setView look at it only while this
    // flag is true.
    dynamicsAreLive = false;
}

std::vector<VhSavedKey> VhCompressionTab::savedKeys()
{
    constexpr double shortestSettle = 0.05, longestSettle = 10.0;
    using Saved = VhSavedKey::Kind;
    // Values of both kinds travel as doubles, so flags are written as 1 or 0 and any nonzero
    // number reads back as true. The callbacks capture this, so the returned keys must not outlive
    // the tab.
    const auto flag = [] (bool b) { return b ? 1.0 : 0.0; };
    return {
        { "m.dyn.settle", Saved::real, shortestSettle, longestSettle, [this] { return testSettings.settleSeconds; },
          [this] (double v) { testSettings.settleSeconds = v; } },
        { "m.dyn.autoBurst", Saved::flag, 0, 1, [this, flag] { return flag (testSettings.autoBurst); },
          [this] (double v) { testSettings.autoBurst = v != 0.0; } },
        { "m.dyn.burst", Saved::real, savedLevelLowestDb, savedLevelHighestDb, [this] { return testSettings.burstDb; },
          [this] (double v) { testSettings.burstDb = v; } },
        { "m.dyn.sidechain", Saved::flag, 0, 1, [this, flag] { return flag (testSettings.sidechain); },
          [this] (double v) { testSettings.sidechain = v != 0.0; } },
        { "m.dyn.scopeView", Saved::flag, 0, 1, [this, flag] { return flag (view == View::attackRelease); },
          [this] (double v) { view = v != 0.0 ? View::attackRelease : View::transfer; } },
    };
}

void VhCompressionTab::resetSettings()
{
    testSettings = {};
    view = View::transfer;
}

void VhCompressionTab::clearResults()
{
    // The lists and the flag go together: a flag left true would make the report take the emptied
    // held list for its measured results.
    currentDynamics.clear();
    heldDynamics.clear();
    dynamicsAreLive = false;
}

void VhCompressionTab::dropStaleResults (const VhStaleTest& isStale)
{
    removeStaleResults (currentDynamics, isStale);
}

void VhCompressionTab::addMethodologySettings (VhMethodologySettings& settings) const
{
    settings.settleSeconds = testSettings.settleSeconds;
    // The burst levels as set. With an automatic burst, the levels really used come from the
    // record, through addMethodologyFacts.
    settings.burstStartDb = testSettings.burstLowDb;
    settings.burstEndDb = testSettings.burstDb;
    settings.autoBurst = testSettings.autoBurst;
    settings.rampStartDb = testSettings.startDb;
    settings.rampEndDb = testSettings.endDb;
}

void VhCompressionTab::addCurrentLists (VhReportInput& lists) const
{
    // Hands out a pointer, not a copy, so the report input must not be used after this tab is gone
    // or while its list is being changed.
    lists.dynamics = &currentDynamics;
}

void VhCompressionTab::addReportStandIns (VhReportInput& input, VhReportCopies& copies, const VhStaleTest& isStale) const
{
    // Replaces the pointer set by addCurrentLists, so it has to run after it. A report then shows
    // the measured records rather than passing live ones; with measured records current there is
    // nothing to replace.
    if (dynamicsAreLive)
        input.dynamics = &copies.keepLoaded (heldDynamics, isStale);
}

/*
 * Runs frequency sweeps and decay measurements and turns their results into charts, metrics,
 * verdicts and report input. The view picks the result list in use: decays for the decay view,
 * curves for the others. A measurement fills its own record set on the engine, and the completion
 * moves the records into the tab. Live curves go into the same list as measured ones:
 * curvesAreLive tells which it holds, and heldCurves keeps the measured ones meanwhile, so code
 * that replaces the curves must set the flag too.
 */
#include "tabs/VhFrequencyTab.h"

#include "analyzers/VhLiveEngine.h"
#include "charts/VhTabCharts.h"
#include "signal/VhResultLists.h"
#include "tabs/VhLiveTake.h"
#include "tabs/VhMeasuredFactsFill.h"
#include "tabs/VhMetricGroupFill.h"
#include "tabs/VhPerPassJob.h"
#include "tabs/VhTabMetrics.h"
#include "verdicts/VhLaneCollectors.h"
#include "verdicts/VhMeasuredAt.h"
#include "charts/exports/VhMethodologyLine.h"
#include "tabs/VhReportCopies.h"
#include "verdicts/VhReportRecords.h"

namespace
{
/** A run of records of one slot (levels, steps, channels) gives one group, from its first record. */
void addCurveGroups (const VhVerdictWindow& window, const std::vector<VhCurveResult>& list,
                     std::vector<VhMetricGroup>& groups)
{
    int lastSlot = -1000;
    for (const auto& record : list)
    {
        // A record is compared with the last one that opened a group, so a slot's records must
        // stand together: shown slots 0, 0, 1 give two groups, but 0, 1, 0 give three. A hidden
        // slot's record leaves lastSlot alone. The run's first record alone decides the group's
        // error and whether it has metrics.
        if (! window.isSlotShown (record.slot) || record.slot == lastSlot)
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
    const double rate = host.getSampleRate();
    const int channel = host.getChannelMode();
    auto& e = host.measurementEngine();

    if (view == View::decay)
    {
        // The decay run plays at the sweep's LEVEL, so -12 set there means -12 here, even with
        // MULTI-LEVEL chosen.
        auto params = decaySettings;
        params.sampleRate = rate;
        params.levelDbfs = sweepSettings.levelDb;
        return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::decays, &VhDecayAnalyzer::run),
                        [this] (VhJobRecords&& records) {
                            // The lambda holds a bare this, so the tab must outlive the run. The
                            // records are stored before finishRun, so the host finds them in
                            // place.
                            takeMeasured (std::move (records.decays));
                            host.finishRun();
                        });
    }
    auto params = sweepSettings;
    params.sampleRate = rate;
    // MULTI-LEVEL ignores LEVEL and takes these four; a single sweep is a list of one, so both
    // modes share the job below.
    const auto levels = multiLevel ? std::vector<double> { -24.0, -12.0, -6.0, 0.0 }
                                          : std::vector<double> { sweepSettings.levelDb };
    // The job can outlast this function, so it captures copies: a reference to these locals would
    // dangle, and settings changed meanwhile do not reach the run.
    return startRecordingJob (
        e,
        [run, params, channel, levels] (VhJobRecords& records) {
            runCurveLevels (run, channel, levels, [&] (VhPluginSlot& slot, double level, int pass, bool extraChecks) {
                // A fresh copy per sweep keeps one sweep's level, pass and repeat setting from
                // carrying over to the next.
                auto p = params;
                p.levelDb = level;
                p.channelMode = pass;
                p.repeat = extraChecks;
                records.curves.push_back (
                    VhCurveAnalyzer::run (slot, p, run.engine->stageProgressOutput(), run.cancelTest()));
            });
        },
        [this] (VhJobRecords&& records) {
            takeMeasured (std::move (records.curves));
            host.finishRun();
        });
}

void VhFrequencyTab::addChart (VhChartModel& model)
{
    // The waterfall flag keeps its value when another view is chosen, so it counts together with
    // the decay view alone.
    if (view == View::decay && waterfall)
        addDecayWaterfallChart (model, findHeatMapResult (decays, host), host.getHeatRangeDb(), host.getSampleRate());
    else if (view == View::decay)
        addDecayLinesChart (model, decays, chartFeed());
    else
        addResponseChart (model, curves, view, chartFeed(), curvesAreLive, host.liveMagnitudeRangeHold());
}

void VhFrequencyTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    if (view == View::decay)
        addGroups (host, decays, taggedRows (decays, decayMetrics), groups);
    else
        addCurveGroups (host, curves, groups);
}

void VhFrequencyTab::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    if (view == View::decay)
    {
        collectDecayVerdicts (host, decays, verdicts);
        // The note is built from the level the result was measured at and the LEVEL set now, which
        // may have changed since.
        for (auto& entry : verdicts)
            if (const auto* decay = findResultBySlot (decays, entry.slot))
                entry.conditions = levelNote ("sweep", decay->levelDbfs, sweepSettings.levelDb);
    }
    else
    {
        collectResponseVerdicts (host, curves, verdicts);
        // With MULTI-LEVEL on, LEVEL does not set what the sweeps play, so no note is made from
        // it.
        for (auto& entry : verdicts)
            if (const auto* curve = findResultBySlot (curves, entry.slot); curve != nullptr && ! multiLevel)
                entry.conditions = levelNote ("sweep", curve->levelDb, sweepSettings.levelDb);
    }
}

bool VhFrequencyTab::hasCurrentResult() const
{
    return view == View::decay ? ! decays.empty() : ! curves.empty();
}

bool VhFrequencyTab::showsLiveResults() const
{
    // The flag can stay set behind the decay view, whose results come from a measurement, so the
    // view is checked too.
    return curvesAreLive && view != View::decay;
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
    // The decay is its own run and has no live form, so the live engine stops for it instead of
    // sweeping unseen.
    if (view == View::decay)
        host.liveAnalysisEngine().stop();
    else
        host.liveAnalysisEngine().startCurve (sweepSettings.levelDb, host.getSampleRate());
}

bool VhFrequencyTab::pullLiveResults()
{
    return takeLive (host.liveAnalysisEngine().curveResults());
}

bool VhFrequencyTab::takeLive (std::vector<VhCurveResult> records)
{
    // The leading :: is needed, as the member of the same name would hide the template. The first
    // live set moves the measured curves to heldCurves; a second finds curvesAreLive true and
    // leaves them there. An empty set changes nothing and returns false.
    return ::takeLive (std::move (records), curves, heldCurves, curvesAreLive);
}

bool VhFrequencyTab::startOverviewLive()
{
    // The overview draws the live frequency response whatever view the tab was left in.
    host.liveAnalysisEngine().startCurve (sweepSettings.levelDb, host.getSampleRate());
    return true;
}

void VhFrequencyTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (host.channelChip());
    addSweepChips (chips);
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
    if (const auto* swept = firstUsable (curves, [] (const VhCurveResult& r) { return r.settingName.isNotEmpty(); }))
        f.sweptParameter = swept->settingName;
    in.liveShown = curvesAreLive;
}

const VhResultHead* VhFrequencyTab::shownSingleRun() const
{
    return shownSingleSweep();
}

const VhCurveResult* VhFrequencyTab::shownSingleSweep() const
{
    // Null when several levels or the decay are shown, since no one sweep level would then
    // describe the screen.
    return ! multiLevel && view != View::decay ? findShownResult (curves, host) : nullptr;
}

void VhFrequencyTab::takeMeasured (std::vector<VhCurveResult> records)
{
    curves = std::move (records);
    // heldCurves may keep old curves here: with the flag down they are not read, and the next live
    // set overwrites them.
    curvesAreLive = false;
}

void VhFrequencyTab::takeMeasured (std::vector<VhDecayResult> records)
{
    decays = std::move (records);
}

std::vector<VhSavedKey> VhFrequencyTab::savedKeys()
{
    using Saved = VhSavedKey::Kind;
    // The view is stored as its number, with magnitude and decay as the ends of the range, so
    // reordering the enumerators would make a saved setting open another view.
    return {
        { "m.curve.level", Saved::real, savedLevelLowestDb, savedLevelHighestDb, [this] { return sweepSettings.levelDb; },
          [this] (double v) { sweepSettings.levelDb = v; } },
        { "m.curve.multi", Saved::flag, 0, 1, [this] { return multiLevel ? 1.0 : 0.0; }, [this] (double v) { multiLevel = v != 0.0; } },
        { "m.curve.view", Saved::whole, (double) View::magnitude, (double) View::decay, [this] { return (double) view; },
          [this] (double v) { view = static_cast<View> ((int) v); } },
    };
}

void VhFrequencyTab::resetSettings()
{
    sweepSettings = {};
    decaySettings = {};
    waterfall = false;
    multiLevel = false;
    view = View::magnitude;
}

void VhFrequencyTab::clearResults()
{
    curves.clear();
    decays.clear();
    heldCurves.clear();
    // Left true, the flag would make measuredCurveResults return the emptied held list even after
    // a change to curves that did not reset it.
    curvesAreLive = false;
}

void VhFrequencyTab::dropStaleResults (const VhStaleTest& isStale)
{
    removeStaleResults (curves, isStale);
    removeStaleResults (decays, isStale);
}

void VhFrequencyTab::addMethodologySettings (VhMethodologySettings& settings) const
{
    settings.curveLevelDb = sweepSettings.levelDb;
    settings.curveMultiLevel = multiLevel;
    settings.curveView = view;
    settings.sweepSeconds = sweepSettings.sweepSeconds;
    settings.decayTailSeconds = decaySettings.tailSeconds;
}

void VhFrequencyTab::addCurrentLists (VhReportInput& lists) const
{
    lists.decays = &decays;
    lists.curves = &curves;
}

void VhFrequencyTab::addReportStandIns (VhReportInput& input, VhReportCopies& copies, const VhStaleTest& isStale) const
{
    // A report takes the measured curves in place of the live ones. The input stores a pointer
    // into copies, so copies must outlive it, and addCurrentLists must run first or it would point
    // back at the live list.
    if (curvesAreLive)
        input.curves = &copies.keepLoaded (heldCurves, isStale);
}

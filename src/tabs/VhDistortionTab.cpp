/*
 * Runs the distortion measurements and keeps their results, with shownKind choosing the path
 * throughout: which job starts, which list the chart, metrics and verdicts read, and whether the
 * view runs live. A finished job hands its records to the matching takeMeasured overload and then
 * calls host.finishRun(). The THD list holds sweeps against frequency and against level side by
 * side, and the intermodulation list holds both standards, so their readers filter by kind.
 * Single-tone results can also come from the live engine; the measured ones then wait in heldTones
 * and take the live ones' place in reports.
 */
#include "tabs/VhDistortionTab.h"

#include "analyzers/VhImpulseAnalyzer.h"
#include "analyzers/VhLiveEngine.h"
#include "charts/VhDistortionCharts.h"
#include "signal/VhResultLists.h"
#include "tabs/VhLiveTake.h"
#include "tabs/VhMeasuredFactsFill.h"
#include "tabs/VhMetricGroupFill.h"
#include "tabs/VhPerPassJob.h"
#include "tabs/VhTabMetrics.h"
#include "verdicts/VhLaneCollectors.h"
#include "verdicts/VhMeasuredAt.h"

#include <algorithm>
#include "charts/exports/VhMethodologyLine.h"
#include "tabs/VhReportCopies.h"
#include "verdicts/VhReportRecords.h"

// Each case fills its analyzer's parameters from the shared test tone, then names the list of
// VhJobRecords the job fills and the function that measures. The completion callback must read
// that same list, and it stores the results before finishRun, so that whatever the host does at
// the end of the run finds them in place.
bool VhDistortionTab::startTabJob (const VhRunContext& run)
{
    const double rate = host.getSampleRate();
    const int channel = host.getChannelMode();
    const auto& tone = toneSettings;
    auto& e = host.measurementEngine();

    switch (shownKind)
    {
        case Kind::thdAgainstFrequency:
        case Kind::thdAgainstLevel:
        {
            VhHarmonicsAnalyzer::SweepParams params;
            params.againstLevel = shownKind == Kind::thdAgainstLevel;
            params.levelDb = tone.levelDb;
            params.frequency = tone.frequency;
            params.sampleRate = rate;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::thdSweeps, &VhHarmonicsAnalyzer::runThdSweep),
                            [this] (VhJobRecords&& records) {
                                takeMeasured (std::move (records.thdSweeps));
                                host.finishRun();
                            });
        }
        case Kind::imdSmpte:
        case Kind::imdCcif:
        {
            // Only level and precision come from the test tone; its frequency plays no part in
            // this kind.
            VhHarmonicsAnalyzer::ImdParams params;
            params.ccif = shownKind == Kind::imdCcif;
            params.levelDb = tone.levelDb;
            params.sampleRate = rate;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::intermodulation, &VhHarmonicsAnalyzer::runImd),
                            [this] (VhJobRecords&& records) {
                                takeMeasured (std::move (records.intermodulation));
                                host.finishRun();
                            });
        }
        case Kind::exponentialSweep:
        {
            // The sweep takes the tone's level but not its frequency.
            VhImpulseAnalyzer::Params params;
            params.sampleRate = rate;
            params.levelDbfs = tone.levelDb;
            params.doublePrecision = tone.doublePrecision;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::ess, &VhImpulseAnalyzer::run),
                            [this] (VhJobRecords&& records) {
                                takeMeasured (std::move (records.ess));
                                host.finishRun();
                            });
        }
        case Kind::map2d:
        {
            // Works on a copy, so the rate and the tone's level go into this run without changing
            // the stored map settings.
            auto params = mapSettings;
            params.sampleRate = rate;
            params.levelDb = tone.levelDb;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::sweeps, &measureSweepResponse),
                            [this] (VhJobRecords&& records) {
                                takeMeasured (std::move (records.sweeps));
                                host.clearChartPointer();
                                host.finishRun();
                            });
        }
        // A kind without a case of its own is measured as a single tone.
        case Kind::singleTone:
        default:
        {
            auto params = tone;
            // The rate is read from the host at each start, so whatever rate the stored tone
            // settings hold does not matter.
            params.sampleRate = rate;
            return startRecordingJob (e, perPassJob (run, params, channel, &VhJobRecords::harmonics, &VhHarmonicsAnalyzer::run),
                            [this] (VhJobRecords&& records) {
                                takeMeasured (std::move (records.harmonics));
                                host.finishRun();
                            });
        }
    }
}

void VhDistortionTab::addChart (VhChartModel& model)
{
    // The lists go in by address, without a copy, and the chart picks what it needs by kind.
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new field goes in at its declared place.
    addDistortionChart (model,
                        { .kind = shownKind, .spectrumView = spectrumDrawing, .harmonicLines = harmonicLines,
                          .sweepKernels = sweepKernels, .kernelsAtLevel = kernelsAtLevel,
                          .mapSeconds = mapSettings.seconds, .heatRangeDb = host.getHeatRangeDb(),
                          .tones = &tones, .thdSweeps = &thdSweeps, .intermodulation = &intermodulation,
                          .sweeps = &sweeps, .shownMap = findHeatMapResult (maps, host) },
                        chartFeed());
}

void VhDistortionTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    // The filter picks the results of the shown kind, while taggedRows is given the whole list,
    // both kinds included.
    if (isThdSweep (shownKind))
        addGroups (
            host, thdSweeps, [byLevel = shownKind == Kind::thdAgainstLevel] (const VhThdSweepResult& r) { return r.againstLevel == byLevel; },
            taggedRows (thdSweeps, thdSweepMetrics), groups);
    else if (isIntermodulation (shownKind))
        addGroups (
            host, intermodulation, [ccif = shownKind == Kind::imdCcif] (const VhImdResult& r) { return ccif == (r.standard == "CCIF"); },
            taggedRows (intermodulation, imdMetrics), groups);
    else if (shownKind == Kind::exponentialSweep)
        addGroups (host, sweeps, taggedRows (sweeps, essMetrics), groups);
    else if (shownKind == Kind::singleTone)
        addGroups (
            host, tones,
            [this] (const VhHarmonicsResult& r) { return singleToneMetrics (r, channelTag (r, tones), tones); },
            groups);
    // The 2D sweep's map has no headline numbers of its own.
}

namespace
{
/** Beside each slot's verdict, the level its shown result played at where the LEVEL chip shows
    another: the chip tells what the next MEASURE plays. */
template <typename Result, typename Shown>
void nameOwnLevels (std::vector<VhSlotVerdict>& verdicts, const std::vector<Result>& results, Shown isShown,
                    const juce::String& signalName, double chipLevel)
{
    for (auto& entry : verdicts)
    {
        // Slot and kind must both match. By slot alone, a list holding both kinds could give the
        // level of a result that is not on screen.
        const auto shown = std::find_if (results.begin(), results.end(), [&] (const Result& r) { return r.slot == entry.slot && isShown (r); });
        // Without a matching result the entry's conditions stay as the collector left them.
        if (shown != results.end())
            entry.conditions = levelNote (signalName, shown->levelDb, chipLevel);
    }
}
} // namespace

void VhDistortionTab::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    const auto chipLevel = toneSettings.levelDb;
    if (shownKind == Kind::singleTone)
    {
        // The collector comes first, here and in the other branches, because the level notes are
        // only written to entries that already exist.
        collectDistortionVerdicts (host, tones, verdicts);
        nameOwnLevels (verdicts, tones, [] (const VhHarmonicsResult&) { return true; }, "tone", chipLevel);
    }
    else if (isThdSweep (shownKind))
    {
        collectThdSweepVerdicts (host, thdSweeps, verdicts);
        // A sweep against level plays every level; one against frequency plays one.
        if (shownKind == Kind::thdAgainstFrequency)
            nameOwnLevels (verdicts, thdSweeps, [] (const VhThdSweepResult& r) { return ! r.againstLevel; }, "tones", chipLevel);
    }
    else if (shownKind == Kind::exponentialSweep)
    {
        collectEssSweepVerdicts (host, sweeps, verdicts);
        // These results hold their level in levelDbfs instead of levelDb, so nameOwnLevels cannot
        // read them. The list has a single kind, so the slot alone finds the result.
        for (auto& entry : verdicts)
            if (const auto* sweep = findResultBySlot (sweeps, entry.slot))
                entry.conditions = levelNote ("sweep", sweep->levelDbfs, chipLevel);
    }
    else if (isIntermodulation (shownKind))
    {
        collectImdVerdicts (host, intermodulation, verdicts);
        nameOwnLevels (verdicts, intermodulation, [ccif = shownKind == Kind::imdCcif] (const VhImdResult& r) { return ccif == (r.standard == "CCIF"); },
                       "two tones", chipLevel);
    }
    // The 2D sweep has no verdict of its own.
}

bool VhDistortionTab::hasCurrentResult() const
{
    switch (shownKind)
    {
        case Kind::singleTone: return ! tones.empty();
        case Kind::thdAgainstFrequency:
        case Kind::thdAgainstLevel:
            // A sweep of the other kind does not count: after a run against frequency only, the
            // kind against level still answers false.
            return std::any_of (thdSweeps.begin(), thdSweeps.end(),
                                [byLevel = shownKind == Kind::thdAgainstLevel] (const VhThdSweepResult& r) { return r.againstLevel == byLevel; });
        case Kind::imdSmpte:
        case Kind::imdCcif:
            // A result counts as CCIF by its standard's text, and as SMPTE when the text is
            // anything else.
            return std::any_of (intermodulation.begin(), intermodulation.end(),
                                [ccif = shownKind == Kind::imdCcif] (const VhImdResult& r) { return (r.standard == "CCIF") == ccif; });
        case Kind::exponentialSweep: return ! sweeps.empty();
        case Kind::map2d: return ! maps.empty();
        default: return false;
    }
}

bool VhDistortionTab::showsLiveResults() const
{
    // Both parts are needed: tonesAreLive stays set when the user moves to another kind, whose
    // results are measured ones.
    return tonesAreLive && shownKind == Kind::singleTone;
}

bool VhDistortionTab::viewRunsLive() const
{
    // Tells whether the kind can run live at all, so it is true even before live results have
    // arrived, unlike showsLiveResults.
    return shownKind == Kind::singleTone;
}

bool VhDistortionTab::startsLiveWhenShown() const
{
    // Holds for every kind, because syncLiveSettings stops the engine for those that do not run
    // live.
    return true;
}

void VhDistortionTab::syncLiveSettings()
{
    // The engine gets frequency, level and rate as they are now, so a change to one of them, or to
    // the kind, reaches it only through another call.
    if (shownKind == Kind::singleTone)
        host.liveAnalysisEngine().startHarmonics (toneSettings.frequency, toneSettings.levelDb, host.getSampleRate());
    else
        host.liveAnalysisEngine().stop();
}

bool VhDistortionTab::pullLiveResults()
{
    return takeLive (host.liveAnalysisEngine().harmonicsResults());
}

bool VhDistortionTab::takeLive (std::vector<VhHarmonicsResult> records)
{
    // The leading :: reaches the free function; without it the name would find this member. The
    // list, the held list and the flag go together, since the flag tells whether the current tones
    // are measured ones that must be set aside.
    return ::takeLive (std::move (records), tones, heldTones, tonesAreLive);
}

void VhDistortionTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (host.channelChip());
    addKindChips (chips);
    // true says that the chips stand on this tab, where they can name the tone of the result on
    // screen; WAVEFORM shows the same tone.
    addToneChips (chips, true);
    chips.push_back (precisionChip());
}

bool VhDistortionTab::hasSpeedChip() const
{
    return true;
}

void VhDistortionTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    auto& f = in.facts;
    switch (shownKind)
    {
        case Kind::singleTone:
            addChannels (f, tones);
            addLargestBits (f, tones);
            // The FFT size is taken from the first result only, and only if it carries no error;
            // otherwise the field keeps the value it had.
            if (! tones.empty() && tones.front().error.isEmpty())
                f.toneFftSize = tones.front().fftSize;
            in.liveShown = tonesAreLive;
            break;
        case Kind::thdAgainstFrequency:
        case Kind::thdAgainstLevel:
        {
            addChannels (f, thdSweeps);
            addLargestBits (f, thdSweeps);
            const bool byLevel = shownKind == Kind::thdAgainstLevel;
            // Channels and bits above come from the whole list, but points and FFT size must come
            // from a usable sweep of the shown kind. If there is none, the pointer is null and
            // both fields stay as they were.
            if (const auto* sweep = firstUsable (thdSweeps, [byLevel] (const VhThdSweepResult& r) { return r.againstLevel == byLevel; }))
            {
                f.sweepPoints = (int) sweep->axis.size();
                f.sweepFftSize = sweep->fftSize;
            }
            break;
        }
        case Kind::exponentialSweep:
            addChannels (f, sweeps);
            addLargestBits (f, sweeps);
            // No filter is needed, as this list holds one kind only. The length, harmonic count
            // and window describe the first usable result.
            if (const auto* ess = firstUsable (sweeps))
            {
                f.essSeconds = ess->sweepSeconds;
                f.essHarmonics = ess->orders;
                f.essWindow = ess->windowLength;
            }
            break;
        case Kind::imdSmpte:
        case Kind::imdCcif:
        case Kind::map2d:
        default:
        {
            addChannels (f, intermodulation);
            addLargestBits (f, intermodulation);
            const bool ccif = shownKind == Kind::imdCcif;
            // The FFT size is read from a result of the shown standard, so one left over from the
            // other standard cannot supply it.
            if (const auto* imd = firstUsable (intermodulation, [ccif] (const VhImdResult& r) { return (r.standard == "CCIF") == ccif; }))
                f.imdFftSize = imd->fftSize;
            break;
        }
    }
}

const VhResultHead* VhDistortionTab::shownSingleRun() const
{
    return shownSingleTone();
}

const VhHarmonicsResult* VhDistortionTab::shownSingleTone() const
{
    // Null for the other kinds even while tones holds results, so callers must check;
    // shownSingleRun passes the null on.
    return shownKind == Kind::singleTone ? findShownResult (tones, host) : nullptr;
}

void VhDistortionTab::takeMeasured (std::vector<VhHarmonicsResult> records)
{
    tones = std::move (records);
    // Clearing the flag makes reports use tones again in place of heldTones, and the next live
    // results count as the first to displace measured ones.
    tonesAreLive = false;
}

void VhDistortionTab::takeMeasured (std::vector<VhThdSweepResult> records)
{
    // Merged instead of assigned, so a run against level does not discard the sweeps against
    // frequency.
    mergeThdSweeps (thdSweeps, records);
}

void VhDistortionTab::takeMeasured (std::vector<VhImdResult> records)
{
    mergeImd (intermodulation, records);
}

void VhDistortionTab::takeMeasured (std::vector<VhImpulseResult> records)
{
    // The names cross over here: the job's ess records end up in sweeps, while its sweeps records
    // are the 2-D maps and end up in maps.
    sweeps = std::move (records);
}

void VhDistortionTab::takeMeasured (std::vector<VhSweepResult> records)
{
    maps = std::move (records);
}

std::vector<VhSavedKey> VhDistortionTab::savedKeys()
{
    // The test tone stays below the top of the band the rate carries.
    constexpr double lowestToneHz = 10.0, highestToneShareOfRate = 0.45;
    using Saved = VhSavedKey::Kind;
    // Each entry gives a key, a type, the allowed range and a getter and setter that pass every
    // value as a double. The lambdas capture this, so the list must not outlive the tab. The
    // highest tone follows the rate at the time of the call: 0.45 x 48000 gives 21600 Hz. Kind and
    // spectrum view are saved as numbers, so renumbering those enums would change what saved
    // values mean, and a new last enumerator needs a new upper limit here.
    return {
        { "m.harm.freq", Saved::real, lowestToneHz, highestToneShareOfRate * host.getSampleRate(),
          [this] { return toneSettings.frequency; }, [this] (double v) { toneSettings.frequency = v; } },
        { "m.harm.level", Saved::real, savedLevelLowestDb, savedLevelHighestDb, [this] { return toneSettings.levelDb; },
          [this] (double v) { toneSettings.levelDb = v; } },
        { "m.harm.mode", Saved::whole, (double) Kind::singleTone, (double) Kind::map2d, [this] { return (double) shownKind; },
          [this] (double v) { shownKind = static_cast<Kind> ((int) v); } },
        { "m.harm.specView", Saved::whole, (double) SpectrumView::spectrum, (double) SpectrumView::mirrorAB,
          [this] { return (double) spectrumDrawing; }, [this] (double v) { spectrumDrawing = static_cast<SpectrumView> ((int) v); } },
        { "m.harm.thdView", Saved::flag, 0, 1, [this] { return harmonicLines ? 1.0 : 0.0; }, [this] (double v) { harmonicLines = v != 0.0; } },
        { "m.harm.prec64", Saved::flag, 0, 1, [this] { return toneSettings.doublePrecision ? 1.0 : 0.0; },
          [this] (double v) { toneSettings.doublePrecision = v != 0.0; } },
    };
}

void VhDistortionTab::resetSettings()
{
    // Only settings go back; the result lists stay. The values below repeat the initialisers in
    // the class, so a changed default has to be changed in both places.
    toneSettings = {};
    mapSettings = {};
    shownKind = Kind::singleTone;
    harmonicLines = false;
    spectrumDrawing = SpectrumView::spectrum;
    sweepKernels = false;
    kernelsAtLevel = false;
}

void VhDistortionTab::clearResults()
{
    tones.clear();
    thdSweeps.clear();
    intermodulation.clear();
    sweeps.clear();
    maps.clear();
    heldTones.clear();
    // The flag goes with the lists; left set, it would mark an empty tab as live and send reports
    // to the emptied heldTones.
    tonesAreLive = false;
}

void VhDistortionTab::dropStaleResults (const VhStaleTest& isStale)
{
    // The maps are left to forgetSlot. heldTones is not filtered here either: addReportStandIns
    // passes it on together with the same kind of test.
    removeStaleResults (tones, isStale);
    removeStaleResults (thdSweeps, isStale);
    removeStaleResults (intermodulation, isStale);
    removeStaleResults (sweeps, isStale);
}

void VhDistortionTab::forgetSlot (int slot)
{
    // A time-frequency map carries no plug-in name to check, so it goes with its plug-in.
    maps.erase (std::remove_if (maps.begin(), maps.end(), [slot] (const VhSweepResult& r) { return r.slot == slot; }), maps.end());
}

void VhDistortionTab::addMethodologySettings (VhMethodologySettings& settings) const
{
    // These are the settings as they stand now, which the next run will use. What the shown
    // results were measured with comes from addMethodologyFacts.
    settings.toneHz = toneSettings.frequency;
    settings.toneLevelDb = toneSettings.levelDb;
    settings.distortionKind = shownKind;
    settings.toneFftSize = toneSettings.fftSize;
    settings.spectrumView = spectrumDrawing;
    settings.request64Bit = toneSettings.doublePrecision;
    settings.essKernelView = sweepKernels;
    settings.essScaleAtLevel = kernelsAtLevel;
}

void VhDistortionTab::addCurrentLists (VhReportInput& lists) const
{
    // The input receives pointers to the tab's own lists, so it must not outlive the tab, and a
    // later change to a list shows through it.
    lists.harmonics = &tones;
    lists.thdSweeps = &thdSweeps;
    lists.imd = &intermodulation;
    lists.essSweeps = &sweeps;
}

void VhDistortionTab::addReportStandIns (VhReportInput& input, VhReportCopies& copies, const VhStaleTest& isStale) const
{
    // Must run after addCurrentLists, which points harmonics at tones; in the opposite order the
    // live results would end up in the report. The new pointer refers to what copies returned, so
    // copies has to stay alive while the input is read.
    if (tonesAreLive)
        input.harmonics = &copies.keepLoaded (heldTones, isStale);
}

/*
 * Renders the chosen input once through each slot and keeps the finished renders in
 * currentRenders, from which the chart, metrics, verdicts and report lists are drawn. While the
 * spectrum view streams live, the chart comes from the live engine's snapshot instead, with the
 * renders' cuts laid over it. The chosen input is held both in signal and in
 * renderSettings.source; a job takes it from signal. View, length, input and key are saved with
 * the tab's settings, while the user's file and tempo have their own "material.*" keys and survive
 * a reset.
 */
#include "tabs/VhYourAudioTab.h"

#include "analyzers/VhLiveEngine.h"
#include "charts/VhCutChart.h"
#include "charts/VhLiveSpectrumChart.h"
#include "charts/VhMaterialCharts.h"
#include "core/VhSlotManager.h"
#include "tabs/VhMeasuredFactsFill.h"
#include "tabs/VhMetricGroupFill.h"
#include "tabs/VhOtherTabMetrics.h"
#include "tabs/VhPerPassJob.h"
#include "tabs/VhPitchSummary.h"
#include "signal/VhMaterialStimuli.h"
#include "uikit/VhSlotLooks.h"
#include "verdicts/VhLaneCollectors.h"
#include "verdicts/VhMeasuredAt.h"

#include <algorithm>
#include <cmath>
#include "signal/VhResultLists.h"
#include "charts/exports/VhMethodologyLine.h"
#include "tabs/VhReportCopies.h"
#include "verdicts/VhReportRecords.h"

namespace
{
// Opaque colours for slots 0 and 1. The measured cuts reuse them with a lower alpha, so a slot's
// render matches its live curve.
constexpr juce::uint32 liveColourA = 0xff5fb6d6;
constexpr juce::uint32 liveColourB = 0xfff09a86;

/** What a render went in with: a test input by its name, a file by its path and the seconds read. */
VhInputConditions renderedInput (const VhMaterialResult& render)
{
    // A test input gives its name as both identity and label, with 0.0 seconds. inputShownFor()
    // fills its conditions the same way, so the two can be held against each other.
    if (render.source != 0)
        return { sourceName (render.source), sourceName (render.source), render.bpm, 0.0 };
    return { render.file.getFullPathName(), render.file.getFileNameWithoutExtension(), render.bpm, render.readSeconds };
}
} // namespace

bool VhYourAudioTab::startTabJob (const VhRunContext& run)
{
    // The job captures this copy by value, so a chip changed during the run doesn't reach it.
    auto params = renderSettings;
    params.sampleRate = host.getSampleRate();
    params.source = (int) signal;
    // Both slots render with the same params, so one slot of test type 8 turns pitch reading on
    // for both, whatever the view.
    params.readPitch = view == View::pitch || host.slotTestType (0) == 8 || host.slotTestType (1) == 8;
    // Asked for in the spectrum view alone, so renders made in another view may lack spectra;
    // chooseAudioView() checks for that and measures again.
    params.beforeAfter = view == View::spectrum;
    return startRecordingJob (
        host.measurementEngine(),
        [run, params] (VhJobRecords& records) {
            runEachSlotOnce (run, true, [&] (const VhRunSlot& slot) {
                records.renders.push_back (
                    VhMaterialRender::run (*slot.slot, params, run.engine->stageProgressOutput(), run.cancelTest()));
            });
        },
        [this] (VhJobRecords&& records) {
            // The renders are stored before finishRun(), so whatever the host does on finishing
            // already finds them.
            takeMeasured (std::move (records.renders));
            host.finishRun();
        });
}

void VhYourAudioTab::addChart (VhChartModel& model)
{
    // Live streaming takes precedence; the renders are then drawn by addLiveTraces() and not
    // through the chartFeed() filter below.
    if (streamsLive())
    {
        addLiveTraces (model);
        return;
    }
    std::vector<VhMaterialResult> renders;
    for (const auto& render : currentRenders)
        if (isDrawnResult (render, chartFeed()))
            renders.push_back (render);
    model = buildSpectrumChart (renders, view, host.getSampleRate(), std::nullopt);
}

void VhYourAudioTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addGroups (
        host, currentRenders,
        [this] (const VhMaterialResult& r)
        {
            // The view picks the kind of metrics, but only if the render holds the data for it.
            // Otherwise the render falls through to the programme metrics, so it still gets a
            // group.
            if (view == View::spectrum && r.resonanceScored)
                return resonanceMetrics (r.resonance);
            if (view == View::pitch && r.pitchRead)
            {
                // Slots other than 0 and 1 are not looked up, and a missing slot passes a null
                // plug-in on to pitchMetrics().
                const auto* slot = r.slot == 0 || r.slot == 1 ? host.pluginSlots().getSlot (r.slot) : nullptr;
                return pitchMetrics (r, pickedKey(), slot != nullptr ? slot->firstPlugin() : nullptr);
            }
            return programmeMetrics (r);
        },
        groups);
}

void VhYourAudioTab::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    collectMaterialVerdicts (host, currentRenders, [this] (const VhMaterialResult& result) { return pitchSummary (result); }, verdicts);
    // A render of another input, tempo or length than the chips show names its own.
    for (auto& entry : verdicts)
        if (const auto* render = findResultBySlot (currentRenders, entry.slot))
            entry.conditions = inputNote (renderedInput (*render), inputShownFor (*render));
}

VhInputConditions VhYourAudioTab::inputShownFor (const VhMaterialResult& render) const
{
    if (signal != Signal::yourFile)
        return { sourceName ((int) signal), sourceName ((int) signal), renderSettings.bpm, 0.0 };
    // The file's length is known from the render of that file; the next one reads up to LENGTH of it.
    const auto path = renderSettings.file.getFullPathName();
    const auto sameFile = render.source == 0 && render.file.getFullPathName() == path;
    // The shortest of the three limits wins. With a LENGTH of 60 s, a 200 s file gives 60 and a 40
    // s file gives 40, as long as longestSeconds() allows that much. For another file the length
    // is unknown, and 0.0 is returned instead.
    const auto nextSeconds = std::min ({ render.fileSeconds, renderSettings.maxSeconds, VhMaterialRender::longestSeconds (render.sampleRate) });
    return { path, renderSettings.file.getFileNameWithoutExtension(), renderSettings.bpm, sameFile ? nextSeconds : 0.0 };
}

bool VhYourAudioTab::hasCurrentResult() const
{
    return ! currentRenders.empty();
}

bool VhYourAudioTab::viewRunsLive() const
{
    return view == View::spectrum;
}

bool VhYourAudioTab::startsLiveWhenShown() const
{
    return view == View::spectrum;
}

void VhYourAudioTab::syncLiveSettings()
{
    // Runs the live engine in the spectrum view alone; in the other views it is stopped.
    if (view == View::spectrum)
        host.liveAnalysisEngine().startMaterial ((int) signal, renderSettings.file.getFullPathName(), host.getSampleRate());
    else
        host.liveAnalysisEngine().stop();
}

bool VhYourAudioTab::pullLiveResults()
{
    // Nothing is stored here: this tells whether an analysed snapshot is there, and
    // addLiveTraces() fetches the snapshot itself when the chart is built.
    return view == View::spectrum && host.liveAnalysisEngine().latestSnapshot().analysed;
}

void VhYourAudioTab::addChips (std::vector<VhChip>& chips)
{
    addInputChips (chips);
}

void VhYourAudioTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    // Without a usable render the facts stay as the caller passed them.
    if (const auto* render = firstUsable (currentRenders))
    {
        auto& f = in.facts;
        f.renderedName = render->sourceLabel;
        f.renderedSeconds = render->seconds;
        f.renderedBpm = render->bpm;
    }
}

void VhYourAudioTab::takeMeasured (std::vector<VhMaterialResult> records)
{
    currentRenders = std::move (records);
}

juce::String VhYourAudioTab::liveTraceLabel (int slot) const
{
    // The range is tested first, so that isSlotShown() and getSlot() are given only indexes that
    // exist.
    if (slot < 0 || slot >= (int) host.pluginSlots().slots.size() || ! host.isSlotShown (slot))
        return {};
    return slotLetter (slot) + "  " + host.pluginSlots().getSlot (slot)->getDisplayName();
}

void VhYourAudioTab::addLiveTraces (VhChartModel& model)
{
    const auto snapshot = host.liveAnalysisEngine().latestSnapshot();
    // The engine can be active before its first analysis is done; until then an empty chart with a
    // notice stands in, without the renders' cuts.
    if (! snapshot.analysed)
    {
        model = buildCutChart ({ .sampleRate = host.getSampleRate(), .notice = "LIVE STARTING" });
        return;
    }

    auto live = buildLiveSpectrumChart (snapshot, { liveTraceLabel (0), liveColourA }, { liveTraceLabel (1), liveColourB },
                                        signal == Signal::resonances, {});

    // What each finished render cut, faint over the live curves, so the two passes can be compared.
    for (const auto& render : currentRenders)
    {
        if (render.error.isNotEmpty() || ! render.hasSpectrum || ! host.isSlotShown (render.slot))
            continue;
        // Even slots take colour A and odd ones B. Alpha 0x59 is 89 of 255, about 35 % opaque.
        auto cut = styledTrace (slotLetter (render.slot) + "  measured cut",
                                juce::Colour (render.slot % 2 == 1 ? liveColourB : liveColourA).withAlpha ((juce::uint8) 0x59),
                                1.2f, false);
        // The three lists are indexed together, so the shortest one sets the number of points; an
        // empty list gives a trace without points.
        const auto n = std::min ({ render.spectrumHz.size(), render.spectrumBeforeDb.size(), render.spectrumAfterDb.size() });
        // The cut is output minus input in dB: -20 before and -26 after gives -6. Values are held
        // between -24 and +6, so a drop of 30 dB is drawn at -24.
        for (size_t i = 0; i < n; ++i)
            cut.points.emplace_back (render.spectrumHz[i],
                                     std::clamp (static_cast<double> (render.spectrumAfterDb[i]) - render.spectrumBeforeDb[i], -24.0, 6.0));
        live.traces.push_back (std::move (cut));
    }
    model = std::move (live);
}

std::vector<VhSavedKey> VhYourAudioTab::savedKeys()
{
    constexpr double shortestRender = 1.0, longestRender = 600.0;
    using Saved = VhSavedKey::Kind;
    // The getters and setters capture this, so the list must not outlive the tab. The limits of
    // view and input are named enumerators; a new one beyond them needs its limit moved as well.
    return {
        { "m.material.length", Saved::real, shortestRender, longestRender, [this] { return renderSettings.maxSeconds; },
          [this] (double v) { renderSettings.maxSeconds = v; } },
        { "m.material.view", Saved::whole, (double) View::beforeAfter, (double) View::spectrum, [this] { return (double) view; },
          [this] (double v) { view = static_cast<View> ((int) v); } },
        // Without a saved input the user's file is the input; the render plays the input chosen.
        { "m.material.signal", Saved::whole, (double) Signal::yourFile, (double) Signal::resonances,
          [this] { return (double) signal; },
          [this] (double v) {
              signal = static_cast<Signal> ((int) v);
              renderSettings.source = (int) signal;
          },
          (double) Signal::yourFile },
    };
}

void VhYourAudioTab::restoreSettings (const juce::PropertiesFile& file)
{
    VhTabView::restoreSettings (file);
    // A key outside the scales' numbers leaves the key as it is.
    const int key = file.getIntValue ("m.material.key", -1);
    // The number is mode x 12 + tonic, so 21 gives 21 / 12 = 1, minor, and 21 % 12 = 9 as the
    // tonic. The -1 saved for an automatic key, also the default for a missing entry, falls
    // outside the range.
    if (key >= 0 && key <= 35)
    {
        keyFromAudio = false;
        scale = static_cast<KeyScale> (key / 12);
        tonic = key % 12;
    }
}

void VhYourAudioTab::saveSettings (juce::PropertiesFile& file)
{
    VhTabView::saveSettings (file);
    // Saved apart from savedKeys(), because one number packs three fields: keyFromAudio, scale and
    // tonic.
    file.setValue ("m.material.key", keyCode());
}

void VhYourAudioTab::restoreUserFiles (const juce::PropertiesFile& file)
{
    // A remembered file that has since gone is not taken over, and renderSettings.file stays as it
    // was.
    const juce::File material (file.getValue ("material.file"));
    if (file.getValue ("material.file").isNotEmpty() && material.existsAsFile())
        renderSettings.file = material;
    // A missing entry reads as 0.0 and is refused like a negative tempo; NaN fails the comparison
    // and infinity the isfinite() test.
    const double bpm = file.getDoubleValue ("material.bpm", 0.0);
    if (bpm > 0.0 && std::isfinite (bpm))
        renderSettings.bpm = bpm;
}

bool VhYourAudioTab::takeDroppedAudioFile (const juce::File& file)
{
    setFile (file, true);
    return true;
}

void VhYourAudioTab::resetSettings()
{
    // The file and tempo are set aside first, because assigning {} wipes the whole struct. The
    // current renders are left alone.
    const auto chosenFile = renderSettings.file;
    const auto tempo = renderSettings.bpm;
    renderSettings = {};
    renderSettings.file = chosenFile;
    renderSettings.bpm = tempo;
    view = View::beforeAfter;
    signal = Signal::yourFile;
    tonic = 0;
    scale = KeyScale::chromatic;
    keyFromAudio = true;
}


bool VhYourAudioTab::streamsLive() const
{
    return view == View::spectrum && host.isLiveOn() && host.liveAnalysisEngine().isActive();
}

VhVerdict VhYourAudioTab::pitchSummary (const VhMaterialResult& result) const
{
    return pitchSummaryVerdict (result, { view == View::pitch, view == View::spectrum }, pickedKey());
}

std::optional<VhListenPlan> VhYourAudioTab::listenPlan() const
{
    VhListenPlan plan;
    plan.refused = signal != Signal::yourFile;
    // Renders can be played only in the pitch view, and only if at least one kept both its input
    // and its output.
    plan.playsRenders = view == View::pitch && std::any_of (currentRenders.begin(), currentRenders.end(), renderHasAudio);
    plan.monitored = renderSettings.file;
    return plan;
}

void VhYourAudioTab::clearResults()
{
    currentRenders.clear();
}

void VhYourAudioTab::dropStaleResults (const VhStaleTest& isStale)
{
    removeStaleResults (currentRenders, isStale);
}

void VhYourAudioTab::addMethodologySettings (VhMethodologySettings& settings) const
{
    settings.materialView = view;
    settings.materialFile = renderSettings.file.getFullPathName();
    settings.materialBpm = renderSettings.bpm;
}

void VhYourAudioTab::addCurrentLists (VhReportInput& lists) const
{
    // The report gets a pointer to the tab's own list, not a copy, so the list must stay alive and
    // unchanged while the report input is in use.
    lists.renders = &currentRenders;
}

void VhYourAudioTab::addReportStandIns (VhReportInput& input, VhReportCopies& copies, const VhStaleTest&) const
{
    // readingKey() returns a temporary, so copies keeps it to give the pointer something lasting;
    // copies must therefore outlive input.
    input.key = &copies.keep (readingKey());
}

/*
 * Runs the null test between the plug-ins in slots 0 and 1 and feeds its records to the chart,
 * metrics, verdict, listening and report. Records reach currentNulls from a measuring job through
 * takeMeasured or from the live engine through pullLiveResults, and nullsAreLive tells which of
 * the two is shown. heldNulls is a second list that the report uses while live values are on
 * screen. The test signal is nullSettings.file, where an empty file means pink noise.
 */
#include "tabs/VhAbTab.h"

#include "analyzers/VhLiveEngine.h"
#include "charts/VhTabCharts.h"
#include "core/VhMeasurementEngine.h"
#include "core/VhPluginScanner.h"
#include "core/VhSlotManager.h"
#include "signal/VhAuditionEngine.h"
#include "tabs/VhChosenFile.h"
#include "tabs/VhLiveTake.h"
#include "tabs/VhMeasuredFactsFill.h"
#include "tabs/VhOtherTabMetrics.h"
#include "tabs/VhPerPassJob.h"
#include "verdicts/VhCompareVerdict.h"
#include "verdicts/VhMeasuredAt.h"
#include "tabs/VhReportCopies.h"
#include "verdicts/VhReportRecords.h"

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
        if (resultOk (record))
            group.metrics = nullMetrics (record, list.size() > 1);
    }
}
} // namespace

// The settings and the channel mode are captured by value, so the job measures what was set when
// it started, even if a chip changes meanwhile. Each channel pass adds one record. The slots are
// dereferenced inside the job, so both have to exist before the call and last until it ends.
bool VhAbTab::startTabJob (const VhRunContext& run)
{
    auto params = nullSettings;
    params.sampleRate = host.getSampleRate();
    const int channel = host.getChannelMode();
    auto* a = host.pluginSlots().getSlot (0);
    auto* b = host.pluginSlots().getSlot (1);
    return startRecordingJob (
        host.measurementEngine(),
        [run, params, channel, a, b] (VhJobRecords& records) {
            runNullPasses (run, channel, [&] (int pass) {
                auto p = params;
                p.channelMode = pass;
                records.nulls.push_back (
                    VhNullAnalyzer::run (*a, *b, p, run.engine->stageProgressOutput(), run.cancelTest()));
            });
        },
        [this] (VhJobRecords&& records) {
            takeMeasured (std::move (records.nulls));
            host.finishRun();
        });
}

void VhAbTab::addChart (VhChartModel& model)
{
    addNullChart (model, currentNulls, chartFeed());
}

void VhAbTab::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    addNullGroups (currentNulls, groups);
}

void VhAbTab::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    // The first record without an error supplies the one verdict for the pair; failed passes
    // before it are skipped, and later passes add nothing.
    for (const auto& record : currentNulls)
        if (resultOk (record))
        {
            // A null measured on another signal than SIGNAL shows names its own.
            const auto shownFile = isExistingFile (nullSettings.file) ? nullSettings.file.getFullPathName() : juce::String();
            verdicts.push_back ({ -1, compareVerdict (record),
                                  inputNote ({ record.file.getFullPathName(), record.source }, { shownFile, {} }) });
            break;
        }
}

bool VhAbTab::hasCurrentResult() const
{
    // A record that carries an error counts as a result too, so that the failure can be shown.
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
    host.liveAnalysisEngine().startNull (nullSettings.file.getFullPathName(), host.getSampleRate());
}

bool VhAbTab::pullLiveResults()
{
    // The two lists and the flag are handed over together because they belong together:
    // addReportStandIns reads heldNulls just when nullsAreLive is set.
    return takeLive (host.liveAnalysisEngine().nullResults(), currentNulls, heldNulls, nullsAreLive);
}

void VhAbTab::addChips (std::vector<VhChip>& chips)
{
    chips.push_back (host.channelChip());

    const auto file = existingFileName (nullSettings.file);
    VhChip signal { "SIGNAL", file.isNotEmpty() ? file : juce::String ("pink noise") };
    signal.onClick = [this] { showSignalPicker(); };
    chips.push_back (std::move (signal));

    juce::String listen = "off";
    if (const auto& player = host.auditionPlayer(); player.isPlaying())
    {
        static const char* const modes[] = { "bypass", "A", "B" };
        const auto mode = player.getSource();
        // Sources 0 to 2 index the names above; another value means that the difference of the two
        // plug-ins is playing.
        listen = mode >= 0 && mode <= 2 ? modes[mode] : "null";
    }
    VhChip chip { "LISTEN", listen };
    chip.kind = 1;
    chip.onClick = [this] { host.toggleListening(); };
    chips.push_back (std::move (chip));
}

void VhAbTab::showSignalPicker()
{
    const bool hasFile = isExistingFile (nullSettings.file);
    ZuPopup::Picker picker;
    picker.title = "WHAT PLAYS THROUGH BOTH";
    ZuPopup::Choice pink (1, "PINK NOISE", "steady, every frequency at once");
    pink.current = ! hasFile;
    picker.choices.push_back (std::move (pink));
    if (hasFile)
    {
        // Choice 3 marks the file already in use. The callback has no branch for it, so picking it
        // changes nothing. A chosen file that no longer exists is not offered, and pink noise is
        // marked as current instead.
        ZuPopup::Choice yours (3, "YOUR FILE", nullSettings.file.getFileName());
        yours.current = true;
        picker.choices.push_back (std::move (yours));
    }
    ZuPopup::Choice choose (2, "CHOOSE A FILE...", "a loop or a mix - real program material");
    choose.isAction = true;
    picker.choices.push_back (std::move (choose));

    host.openChipPicker (std::move (picker), [this] (int chosen) {
        if (chosen == 1)
        {
            nullSettings.file = juce::File();
            host.afterChipChange (VhChipKit::followLive);
        }
        else if (chosen == 2)
        {
            host.chooseAudioFile (VhAudioFileKind::testSignal, VhPluginScanner::defaultBrowseFolder (host.settingsStore()),
                                  [this] (const juce::File& file) {
                                      // An empty path means that no file was picked. The former
                                      // signal then stays, and the live view is still told to
                                      // carry on.
                                      if (file.getFullPathName().isNotEmpty())
                                          nullSettings.file = file;
                                      host.afterChipChange (VhChipKit::followLive);
                                  });
        }
    });
}

std::optional<VhListenPlan> VhAbTab::listenPlan() const
{
    VhListenPlan plan;
    plan.monitored = nullSettings.file;
    // Gain and offset come from the first pass, so that listening uses the same alignment as the
    // measurement. Without a record, or when that pass failed, the plan keeps its default values.
    if (! currentNulls.empty() && currentNulls.front().error.isEmpty())
    {
        plan.gainDb = currentNulls.front().gainMatchDb;
        plan.offsetSamples = currentNulls.front().offsetSamples;
    }
    return plan;
}

bool VhAbTab::hasSpeedChip() const
{
    return true;
}

void VhAbTab::addMethodologyFacts (VhMethodologyInput& in) const
{
    auto& f = in.facts;
    addChannels (f, currentNulls);
    if (! currentNulls.empty())
        f.nullSource = currentNulls.front().source;
    in.liveShown = nullsAreLive;
}

void VhAbTab::takeMeasured (std::vector<VhNullResult> records)
{
    currentNulls = std::move (records);
    // Must go with the new list: while the flag is set, the report replaces currentNulls with the
    // held records, and the methodology calls the values live.
    nullsAreLive = false;
}

void VhAbTab::restoreSettings (const juce::PropertiesFile& file)
{
    if (const auto chosen = existingSavedFile (file.getValue ("m.null.file")); chosen != juce::File())
        nullSettings.file = chosen;
}

void VhAbTab::saveSettings (juce::PropertiesFile& file)
{
    // The path is the one setting stored here; the other fields of nullSettings are not written.
    file.setValue ("m.null.file", nullSettings.file.getFullPathName());
}

void VhAbTab::resetSettings()
{
    // Kept aside because the next line clears the whole struct; a reset brings back the defaults
    // but not another test signal.
    const auto chosenFile = nullSettings.file;
    nullSettings = {};
    nullSettings.file = chosenFile;
}

void VhAbTab::clearResults()
{
    currentNulls.clear();
    heldNulls.clear();
    nullsAreLive = false;
}

void VhAbTab::dropStaleResults (const VhStaleTest&)
{
    if (currentNulls.empty())
        return;
    // The first record speaks for the whole list. Names are compared slot by slot, so a result for
    // "X" against "Y" is dropped once the two plug-ins have changed places, and also when either
    // slot is empty.
    const auto* a = host.pluginSlots().getSlot (0);
    const auto* b = host.pluginSlots().getSlot (1);
    const bool same = a != nullptr && b != nullptr && a->memberCount() > 0 && b->memberCount() > 0
                      && currentNulls.front().nameA == a->getDisplayName() && currentNulls.front().nameB == b->getDisplayName();
    if (! same)
        currentNulls.clear();
}

void VhAbTab::addCurrentLists (VhReportInput& lists) const
{
    // This is a pointer to the tab's own list, not a copy, so currentNulls must stay unchanged
    // while the report reads it.
    lists.nulls = &currentNulls;
}

void VhAbTab::addReportStandIns (VhReportInput& input, VhReportCopies& copies, const VhStaleTest&) const
{
    // Held A-vs-B results stand for the pair of plug-ins loaded now, and for no other.
    if (! nullsAreLive)
        return;
    std::vector<VhNullResult> held;
    const auto* slotA = host.pluginSlots().getSlot (0);
    const auto* slotB = host.pluginSlots().getSlot (1);
    if (slotA != nullptr && slotB != nullptr && slotA->memberCount() > 0 && slotB->memberCount() > 0)
        for (const auto& result : heldNulls)
            if (result.nameA == slotA->getDisplayName() && result.nameB == slotB->getDisplayName())
                held.push_back (result);
    // Replaces the pointer set by addCurrentLists, so this has to run after it. The filtered list
    // is local, so copies takes it over and has to outlive the use of input. When no held record
    // fits the loaded pair the list is empty, and the live values still stay out of the report.
    input.nulls = &copies.keep (std::move (held));
}

/*
 * Builds the row of setting chips and carries out what a click on them changes. allChips collects
 * the chips from the current state; a chip's click opens a picker through openChipPicker, the
 * choice is written to the window, engine or slots, and afterChipChange then brings live analysis,
 * chart and display up to date. The callbacks hold a plain pointer to this object, so it has to
 * outlive the chips and an open picker.
 */
#include "mainwindow/VhWindowChips.h"

#include "charts/exports/VhMethodologyLine.h"
#include "charts/VhChartView.h"
#include "core/VhSlotManager.h"
#include "mainwindow/VhChipFolding.h"
#include "mainwindow/VhChipPickers.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhHardwareInserts.h"
#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhLiveControl.h"
#include "mainwindow/VhSlotRecords.h"
#include "signal/VhChannelMode.h"
#include "tabs/VhTabView.h"

VhWindowChips::VhWindowChips (VhChipStrip& chipStrip, VhSlotManager& slotManager, const VhSlotRecords& slotRecords,
                              VhHardwareInserts& hardwareInserts, VhLiveControl& liveControl, VhChartView& chartView,
                              Window windowLinks)
    : strip (chipStrip), slots (slotManager), records (slotRecords), hardware (hardwareInserts), live (liveControl),
      chart (chartView), window (std::move (windowLinks))
{
}

std::vector<VhChip> VhWindowChips::allChips()
{
    std::vector<VhChip> chips;
    // A page has no tab chips, so the rate is the one setting offered there.
    if (window.pageShown())
    {
        chips.push_back (rateChip());
        markRareChips (chips);
        return chips;
    }

    auto& tab = window.shownTab();
    tab.addChips (chips);

    // The chips for all tabs follow the tab's own, so the shown tab's settings stand first.
    chips.push_back (rateChip());
    hardware.addLatencyChip (chips);
    // Comparing chains takes a plug-in in both slots.
    if (records.slotHasPlugin (0) && records.slotHasPlugin (1))
        chips.push_back (chainsChip());
    if (tab.hasSpeedChip())
        chips.push_back (live.speedChip (*this));

    // Runs once the list is complete, so that it gets every chip, the tab's own included.
    markRareChips (chips);
    return chips;
}

VhHelpEntry VhWindowChips::chipHelp (const juce::String& chip) const
{
    return chipHelpFor (chip, window.helpContext());
}

void VhWindowChips::openChipPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen)
{
    strip.openPicker (std::move (picker), std::move (chosen));
}

// Offers named choices and reports the chosen one by its index from 0. Picker ids count from 1, so
// id 2 reports index 1, and an id of 0 or below reports nothing.
void VhWindowChips::showChoicePicker (const juce::String& question, std::vector<ZuPopup::Choice> choices,
                                      int currentIndex, std::function<void (int)> chosen)
{
    openChipPicker (choicePicker (question, std::move (choices), currentIndex), [chosen = std::move (chosen)] (int id) {
        if (id > 0 && chosen)
            chosen (id - 1);
    });
}

void VhWindowChips::showPresetMenu (const juce::String& question, const juce::String& explanation, const double* presets,
                                    int count, double current, std::function<juce::String (double)> format,
                                    std::function<void (double)> set)
{
    auto picker = presetPicker (question, explanation, presets, count, current, format);
    // The values are copied into the callback because it runs after this method may have returned,
    // when the caller's array need not exist any more. Id 3 of the spans 60, 100, 140 and 200 sets
    // 140; an id outside the list is ignored.
    openChipPicker (std::move (picker), [values = std::vector<double> (presets, presets + count), set = std::move (set)] (int id) {
        if (id >= 1 && id <= (int) values.size() && set)
            set (values[(size_t) id - 1]);
    });
}

void VhWindowChips::addHeatRangeChip (std::vector<VhChip>& chips)
{
    VhChip range { "RANGE", juce::String ((int) window.heatRangeDb()) + " dB" };
    range.onClick = [this] {
        static constexpr double spans[] = { 60, 100, 140, 200 };
        showPresetMenu ("HOW MANY dB THE COLOURS SPAN", "red = the loudest cell, blue = this far below it", spans, 4,
                        window.heatRangeDb(), [] (double v) { return juce::String ((int) v) + " dB"; },
                        [this] (double v) {
                            window.setHeatRangeDb (v);
                            afterChipChange (followChart);
                        });
    };
    chips.push_back (std::move (range));

    // With fewer than two plug-ins there is no choice of map to offer.
    if (! (records.slotHasPlugin (0) && records.slotHasPlugin (1)))
        return;
    // Any value but 1 reads as A, including the -1 that stands before a choice; the picker's
    // current index below follows the same rule.
    VhChip map { "MAP", window.heatMapSlot() == 1 ? "B" : "A" };
    map.onClick = [this] {
        showChoicePicker ("WHICH SLOT'S MAP IS DRAWN",
                          { { 0, "A", "the map of the plugin in slot A" }, { 0, "B", "the map of the plugin in slot B" } },
                          window.heatMapSlot() == 1 ? 1 : 0, [this] (int index) {
                              window.setHeatMapSlot (index);
                              afterChipChange (followChart);
                          });
    };
    chips.push_back (std::move (map));
}

// Runs the follow-up steps whose bits are set, in an order that matters: axes are snapped and live
// settings renewed before the chart is rebuilt, so the new chart can use them. Several bits can be
// joined with "|"; 0 still hands out the content and repaints.
void VhWindowChips::afterChipChange (int followUps)
{
    if ((followUps & followFreshRange) != 0)
        window.snapAxes();
    if ((followUps & followPointer) != 0)
        chart.clearPointerState();
    // Both live steps are skipped while live analysis is off, so changing a chip doesn't switch it
    // on.
    if ((followUps & followLive) != 0 && live.isOn())
        live.syncSettings();
    if ((followUps & followRestart) != 0 && live.isOn())
        live.restart (true);
    // One of the two runs in every case: a change that leaves the chart alone still has to hand
    // out the content.
    if ((followUps & followChart) != 0)
        window.rebuildChart();
    else
        window.handOutContent();
    if ((followUps & followSave) != 0)
        window.saveViewState();
    window.repaint();
}

VhChip VhWindowChips::rateChip()
{
    // The single-tone or single-sweep result on screen names the rate it ran at.
    const auto* shown = window.shownTab().shownSingleRun();
    VhChip chip { "RATE", formatRateKHz (shown != nullptr ? shown->sampleRate : window.sampleRate()) };
    // A hardware insert in either slot is enough to lock the rate, as the audio interface sets it.
    if (hardware.slotHoldsInsert (0) || hardware.slotHoldsInsert (1))
        chip.lockedText = "SET BY INTERFACE";
    chip.onClick = [this] {
        static constexpr double rates[] = { 44100, 48000, 88200, 96000, 176400, 192000 };
        // The picker marks the window's setting, not the rate on the chip. The two differ when a
        // result measured at 44100 is on screen and the setting has since moved to 96000.
        showPresetMenu ("WHICH RATE THE PLUGIN RUNS AT", "the sample rate the plugin is prepared at for every run", rates, 6,
                        window.sampleRate(), [] (double r) { return formatRateKHz (r); },
                        [this] (double r) {
                            window.setSampleRate (r);
                            // Live analysis restarts, if it is on, to run at the new rate; the
                            // chart isn't rebuilt here.
                            afterChipChange (followRestart);
                        });
    };
    return chip;
}

VhChip VhWindowChips::channelChip()
{
    VhChip chip { "CHANNEL", channelModeName (window.channelMode()) };
    chip.onClick = [this] { showChannelPicker(); };
    return chip;
}

void VhWindowChips::showChannelPicker()
{
    struct Row
    {
        const char* label;
        const char* explanation;
        int mode;
    };
    // Static, so the callback below can still read the rows after this method has returned.
    static constexpr Row rows[] = {
        { "LEFT", "the left input on its own (dual-mono)", VhChannelMode::left },
        { "RIGHT", "the right input on its own (dual-mono)", VhChannelMode::right },
        { "STEREO", "left, then right - both paths, offline only", VhChannelMode::stereo },
        { "MID", "L + R together - what a mono fold-down hears", VhChannelMode::mid },
        { "SIDE", "L - R, the stereo difference - for wideners", VhChannelMode::side },
    };
    ZuPopup::Picker picker;
    picker.title = "WHICH PATH IS MEASURED";
    const auto current = window.channelMode();
    for (const auto& row : rows)
    {
        // Ids are the row's place plus 1, which the callback takes off again: MID is id 4 and
        // rows[3].
        ZuPopup::Choice choice ((int) picker.choices.size() + 1, row.label, row.explanation);
        choice.current = row.mode == current;
        picker.choices.push_back (std::move (choice));
    }
    openChipPicker (std::move (picker), [this] (int id) {
        if (id < 1 || id > (int) std::size (rows))
            return;
        const auto mode = rows[id - 1].mode;
        window.setChannelMode (mode);
        // Live analysis has no stereo pass: it reads the left path then.
        live.engine().setChannelMode (mode == VhChannelMode::stereo ? VhChannelMode::left : mode);
        // No follow-ups are needed for live analysis, since the engine was given its mode directly
        // above.
        afterChipChange (0);
    });
}

VhChip VhWindowChips::chainsChip()
{
    VhChip chip { "CHAINS", slots.differenceMode ? "A - B" : "A | B" };
    // The mode can't be switched under a running measurement.
    if (window.measurementRunning())
        chip.lockedText = "MEASURING";
    chip.onClick = [this] {
        showChoicePicker ("HOW THE TWO CHAINS ARE SHOWN",
                          { { 0, "A | B", "each chain as its own curve" },
                            { 0, "A - B", "one curve: chain A minus chain B - dial one in until it matches the other" } },
                          slots.differenceMode ? 1 : 0, [this] (int index) {
                              // Checked again because a measurement can start while the picker is
                              // open. Picking the mode already in use also ends here, which spares
                              // a needless rebuild and live restart.
                              if (window.measurementRunning() || (index == 1) == slots.differenceMode)
                                  return;
                              // The mode is stored before the difference is rebuilt and listeners
                              // are told, so both find the new value. The live restart and the
                              // chart come last, when the slots are up to date.
                              slots.differenceMode = index == 1;
                              slots.rebuildDifference();
                              if (slots.onChange)
                                  slots.onChange();
                              afterChipChange (followRestart | followChart);
                          });
    };
    return chip;
}

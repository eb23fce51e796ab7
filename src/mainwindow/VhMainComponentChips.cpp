/*
 * Builds the row of chips for the current tab and turns a click on one into a changed setting. A
 * chip's click handler opens a picker through one of the helpers here, the picker's callback
 * writes the setting, and afterChipChange then brings live, chart and saved state up to date as
 * its flags ask.
 */
#include "mainwindow/VhMainComponent.h"

#include "charts/exports/VhMethodologyLine.h"
#include "mainwindow/VhChipFolding.h"
#include "mainwindow/VhChipPickers.h"
#include "panels/VhMessage.h"

// Without a chart on screen the rate chip is the only one. Both paths call markRareChips last,
// because it works on the finished list.
std::vector<VhMainComponent::Chip> VhMainComponent::allChips()
{
    std::vector<Chip> chips;
    if (! state->isChartShown())
    {
        chips.push_back (rateChip());
        markRareChips (chips);
        return chips;
    }

    auto& tab = shownTab();
    tab.addChips (chips);

    chips.push_back (rateChip());
    hardware->addLatencyChip (chips);
    if (slotRecords->slotHasPlugin (0) && slotRecords->slotHasPlugin (1))
        chips.push_back (chainsChip());
    if (tab.hasSpeedChip())
        chips.push_back (live->speedChip (*tabHost));

    markRareChips (chips);
    return chips;
}

void VhMainComponent::openChipPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen)
{
    chipStrip->openPicker (std::move (picker), std::move (chosen));
}

// Popup ids start at 1 and the callback gets an index from 0: the second row has id 2 and arrives
// as 1. Ids of 0 or below choose nothing.
void VhMainComponent::showChoicePicker (const juce::String& question, std::vector<ZuPopup::Choice> choices,
                                        int currentIndex, std::function<void (int)> chosen)
{
    openChipPicker (choicePicker (question, std::move (choices), currentIndex), [chosen = std::move (chosen)] (int id) {
        if (id > 0 && chosen)
            chosen (id - 1);
    });
}

void VhMainComponent::showPresetMenu (const juce::String& question, const juce::String& explanation, const double* presets,
                                      int count, double current, std::function<juce::String (double)> format,
                                      std::function<void (double)> set)
{
    auto picker = presetPicker (question, explanation, presets, count, current, format);
    // The presets are copied into the callback, which runs later and so doesn't depend on the
    // caller's array. Id 3 of 60, 100, 140, 200 sets values[2], which is 140.
    openChipPicker (std::move (picker), [values = std::vector<double> (presets, presets + count), set = std::move (set)] (int id) {
        if (id >= 1 && id <= (int) values.size() && set)
            set (values[(size_t) id - 1]);
    });
}

void VhMainComponent::addHeatRangeChip (std::vector<Chip>& chips)
{
    Chip range { "RANGE", juce::String ((int) state->heatRangeDb()) + " dB" };
    range.onClick = [this] {
        static constexpr double spans[] = { 60, 100, 140, 200 };
        showPresetMenu ("HOW MANY dB THE COLOURS SPAN", "red = the loudest cell, blue = this far below it", spans, 4,
                        state->heatRangeDb(), [] (double v) { return juce::String ((int) v) + " dB"; },
                        [this] (double v) {
                            state->setHeatRangeDb (v);
                            afterChipChange (VhChipKit::followChart);
                        });
    };
    chips.push_back (std::move (range));

    // Choosing a map makes sense only with a plugin in both slots.
    if (! (slotRecords->slotHasPlugin (0) && slotRecords->slotHasPlugin (1)))
        return;
    Chip map { "MAP", state->heatSlot() == 1 ? "B" : "A" };
    map.onClick = [this] {
        showChoicePicker ("WHICH SLOT'S MAP IS DRAWN",
                          { { 0, "A", "the map of the plugin in slot A" }, { 0, "B", "the map of the plugin in slot B" } },
                          state->heatSlot() == 1 ? 1 : 0, [this] (int index) {
                              state->setHeatSlot (index);
                              afterChipChange (VhChipKit::followChart);
                          });
    };
    chips.push_back (std::move (map));
}

// The order matters: the snap flag is set before rebuildChart, which reads and clears it.
// rebuildChart ends with handOutContent itself, hence the else. Passing 0 just hands out the
// content and repaints.
void VhMainComponent::afterChipChange (int followUps)
{
    if ((followUps & VhChipKit::followFreshRange) != 0)
        state->setAxisSnap (true);
    if ((followUps & VhChipKit::followPointer) != 0)
        chartView->clearPointerState();
    if ((followUps & VhChipKit::followLive) != 0 && live->isOn())
        live->syncSettings();
    if ((followUps & VhChipKit::followRestart) != 0 && live->isOn())
        live->restart (true);
    if ((followUps & VhChipKit::followChart) != 0)
        rebuildChart();
    else
        handOutContent();
    if ((followUps & VhChipKit::followSave) != 0)
        saveMainState();
    repaint();
}


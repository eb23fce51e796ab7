#include "mainwindow/VhMainComponent.h"

#include "charts/exports/VhMethodologyLine.h"
#include "mainwindow/VhChipFolding.h"
#include "mainwindow/VhChipPickers.h"
#include "panels/VhMessage.h"
#include "signal/VhHardwareProcessor.h"

std::vector<VhMainComponent::Chip> VhMainComponent::allChips()
{
    std::vector<Chip> chips;
    if (overviewShown || shootoutShown)
    {
        chips.push_back (rateChip());
        markRareChips (chips);
        return chips;
    }

    auto& tab = shownTab();
    tab.addChips (chips);

    chips.push_back (rateChip());
    addHardwareLatencyChip (chips);
    if (slotHasPlugin (0) && slotHasPlugin (1))
        chips.push_back (chainsChip());
    if (tab.hasSpeedChip())
        chips.push_back (speedChip());

    markRareChips (chips);
    return chips;
}

void VhMainComponent::openChipPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen)
{
    chipStrip->openPicker (std::move (picker), std::move (chosen));
}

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
    openChipPicker (std::move (picker), [values = std::vector<double> (presets, presets + count), set = std::move (set)] (int id) {
        if (id >= 1 && id <= (int) values.size() && set)
            set (values[(size_t) id - 1]);
    });
}

void VhMainComponent::addHeatRangeChip (std::vector<Chip>& chips)
{
    Chip range { "RANGE", juce::String ((int) heatRangeDb) + " dB" };
    range.onClick = [this] {
        static constexpr double spans[] = { 60, 100, 140, 200 };
        showPresetMenu ("HOW MANY dB THE COLOURS SPAN", "red = the loudest cell, blue = this far below it", spans, 4,
                        heatRangeDb, [] (double v) { return juce::String ((int) v) + " dB"; },
                        [this] (double v) {
                            heatRangeDb = v;
                            afterChipChange (followChart);
                        });
    };
    chips.push_back (std::move (range));

    if (! (slotHasPlugin (0) && slotHasPlugin (1)))
        return;
    Chip map { "MAP", heatSlot == 1 ? "B" : "A" };
    map.onClick = [this] {
        showChoicePicker ("WHICH SLOT'S MAP IS DRAWN",
                          { { 0, "A", "the map of the plugin in slot A" }, { 0, "B", "the map of the plugin in slot B" } },
                          heatSlot == 1 ? 1 : 0, [this] (int index) {
                              heatSlot = index;
                              afterChipChange (followChart);
                          });
    };
    chips.push_back (std::move (map));
}

void VhMainComponent::afterChipChange (int followUps)
{
    if ((followUps & followFreshRange) != 0)
        axisSnap = true;
    if ((followUps & followPointer) != 0)
        chartView->clearPointerState();
    if ((followUps & followLive) != 0 && liveOn)
        syncLiveSettings();
    if ((followUps & followRestart) != 0 && liveOn)
        restartLive (true);
    if ((followUps & followChart) != 0)
        rebuildChart();
    else
        handOutContent();
    if ((followUps & followSave) != 0)
        saveMainState();
    repaint();
}

bool VhMainComponent::slotHasPlugin (int slot) const
{
    const auto* s = slotManager->getSlot (slot);
    return s != nullptr && ! s->members().empty();
}

void VhMainComponent::addHardwareInsert (VhPluginSlot& slot)
{
    auditionEngine->stop();
    if (const auto error = auditionEngine->openDevice(); error.isNotEmpty())
    {
        showMessage (*this, "No audio device", error, true);
        return;
    }

    auto& devices = auditionEngine->getDeviceManager();
    openHardwareInputs();
    auto* device = devices.getCurrentAudioDevice();
    if (device == nullptr || device->getActiveInputChannels().countNumberOfSetBits() < 2)
    {
        showMessage (*this, "No stereo input",
                     "KELDARA needs an audio interface with a stereo input pair for hardware - pick one in AUDIO (Cmd/Ctrl+,).", true);
        return;
    }

    // The insert cannot resample: the measurement runs at the interface's rate.
    if (std::abs (device->getCurrentSampleRate() - sampleRate) > 1.0)
        sampleRate = device->getCurrentSampleRate();

    switchLiveOffForHardware();

    auto insert = std::make_unique<VhHardwareProcessor> (devices, hardwareOutputPair, hardwareInputPair);
    slot.clear();
    slot.prepare (sampleRate, 512);
    slot.addInstance (std::move (insert), {}, {}, -1);
    measureHardwareLatency();
}

/*
 * Builds the chips for sample rate, channel path and A/B display, and runs the pickers behind
 * them. A builder reads the present value into the chip's text and adds a click handler. A pick
 * goes the other way: it writes the new value first and then calls afterChipChange, whose flags
 * say what has to follow. The texts are computed while the chip is built, so a chip shows a new
 * value after it has been built again.
 */
#include "mainwindow/VhMainComponent.h"

#include "charts/exports/VhMethodologyLine.h"
#include "signal/VhChannelMode.h"

VhMainComponent::Chip VhMainComponent::rateChip()
{
    // The single-tone or single-sweep result on screen names the rate it ran at.
    const auto* shown = shownTab().shownSingleRun();
    // A result's own rate wins over the setting: a sweep run at 96 kHz still reads 96 kHz after
    // the setting has moved to 48 kHz. With no such result the pointer is null and the setting is
    // shown.
    Chip chip { "RATE", formatRateKHz (shown != nullptr ? shown->sampleRate : state->sampleRate()) };
    if (hardware->slotHoldsInsert (0) || hardware->slotHoldsInsert (1))
        chip.lockedText = "SET BY INTERFACE";
    chip.onClick = [this] {
        static constexpr double rates[] = { 44100, 48000, 88200, 96000, 176400, 192000 };
        // The count 6 must match the entries in rates. The array is static, so it stays valid
        // after this handler returns.
        showPresetMenu ("WHICH RATE THE PLUGIN RUNS AT", "the sample rate the plugin is prepared at for every run", rates, 6,
                        state->sampleRate(), [] (double r) { return formatRateKHz (r); },
                        [this] (double r) {
                            state->setSampleRate (r);
                            afterChipChange (VhChipKit::followRestart);
                        });
    };
    return chip;
}

VhMainComponent::Chip VhMainComponent::channelChip()
{
    Chip chip { "CHANNEL", channelModeName (state->channelMode()) };
    chip.onClick = [this] { showChannelPicker(); };
    return chip;
}

void VhMainComponent::showChannelPicker()
{
    struct Row
    {
        const char* label;
        const char* explanation;
        int mode;
    };
    static constexpr Row rows[] = {
        { "LEFT", "the left input on its own (dual-mono)", VhChannelMode::left },
        { "RIGHT", "the right input on its own (dual-mono)", VhChannelMode::right },
        { "STEREO", "left, then right - both paths, offline only", VhChannelMode::stereo },
        { "MID", "L + R together - what a mono fold-down hears", VhChannelMode::mid },
        { "SIDE", "L - R, the stereo difference - for wideners", VhChannelMode::side },
    };
    ZuPopup::Picker picker;
    picker.title = "WHICH PATH IS MEASURED";
    for (const auto& row : rows)
    {
        // Ids are the row index plus one, so STEREO, at index 2, gets id 3. The handler below
        // undoes this with id - 1.
        ZuPopup::Choice choice ((int) picker.choices.size() + 1, row.label, row.explanation);
        choice.current = row.mode == state->channelMode();
        picker.choices.push_back (std::move (choice));
    }
    openChipPicker (std::move (picker), [this] (int id) {
        // An id outside 1 to 5, such as 0, would index outside the table and leaves the mode
        // alone.
        if (id < 1 || id > (int) std::size (rows))
            return;
        state->setChannelMode (rows[id - 1].mode);
        // Live analysis has no stereo pass: it reads the left path then.
        const auto mode = state->channelMode();
        live->engine().setChannelMode (mode == VhChannelMode::stereo ? VhChannelMode::left : mode);
        afterChipChange (0);
    });
}

VhMainComponent::Chip VhMainComponent::chainsChip()
{
    Chip chip { "CHAINS", slotManager->differenceMode ? "A - B" : "A | B" };
    if (measurementRunning())
        chip.lockedText = "MEASURING";
    chip.onClick = [this] {
        showChoicePicker ("HOW THE TWO CHAINS ARE SHOWN",
                          { { 0, "A | B", "each chain as its own curve" },
                            { 0, "A - B", "one curve: chain A minus chain B - dial one in until it matches the other" } },
                          slotManager->differenceMode ? 1 : 0, [this] (int index) {
                              // Tested again at the moment of the pick, because a measurement can
                              // start while the picker is open. Picking the display already shown
                              // also ends here, which saves a rebuild and a restart.
                              if (measurementRunning() || (index == 1) == slotManager->differenceMode)
                                  return;
                              // The flag changes before the difference is rebuilt, and listeners
                              // are told last, when both agree.
                              slotManager->differenceMode = index == 1;
                              slotManager->rebuildDifference();
                              if (slotManager->onChange)
                                  slotManager->onChange();
                              afterChipChange (VhChipKit::followRestart | VhChipKit::followChart);
                          });
    };
    return chip;
}

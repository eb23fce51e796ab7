/*
 * Builds the tab's chips from its current state and opens the pickers behind INPUT and KEY. Chip
 * texts are fixed when the chips are built, so a change shows once they are built again. The
 * pickers turn a row number back into state by its position, so the order of the rows and the
 * arithmetic on them must change together. The click handlers capture this, so the chips must not
 * outlive the tab.
 */
#include "tabs/VhYourAudioTab.h"

#include "core/VhSettings.h"
#include "signal/VhAuditionEngine.h"
#include "signal/VhMaterialStimuli.h"
#include "tabs/VhChosenFile.h"

void VhYourAudioTab::addInputChips (std::vector<VhChip>& chips)
{
    juce::String input;
    // The test input is asked for first, because a file picked earlier stays in renderSettings
    // while a test input is chosen.
    if (signal != Signal::yourFile)
        input = sourceName ((int) signal);
    else if (const auto file = existingFileName (renderSettings.file); file.isNotEmpty())
        input = file;
    else
        input = "drop audio";
    VhChip inputChip { "INPUT", input };
    inputChip.onClick = [this] { showInputPicker(); };
    chips.push_back (std::move (inputChip));

    VhChip tempo { "TEMPO", juce::String (juce::roundToInt (renderSettings.bpm)) + " BPM" };
    tempo.onClick = [this] {
        // Static, so the array still exists if the menu reads it after this handler has returned.
        // The 8 passed with it must match its length.
        static constexpr double tempos[] = { 80, 90, 100, 110, 120, 128, 140, 174 };
        host.showPresetMenu ("WHAT TEMPO THE TRANSPORT RUNS AT", "synced delays and LFOs follow it during the render", tempos, 8,
                             renderSettings.bpm, [] (double bpm) { return juce::String ((int) bpm) + " BPM"; },
                             [this] (double bpm) {
                                 renderSettings.bpm = bpm;
                                 auto& settings = host.settingsStore();
                                 // The tempo is not among savedKeys(), so it is written here at
                                 // once; restoreUserFiles() reads it back.
                                 settings.file->setValue ("material.bpm", bpm);
                                 settings.saveNowIfNeeded();
                                 host.afterChipChange (0);
                             });
    };
    chips.push_back (std::move (tempo));

    if (view == View::pitch)
    {
        VhChip key { "KEY", (keyFromAudio ? "auto - " : "") + keyName (pickedKey()) };
        key.onClick = [this] { showKeyPicker(); };
        chips.push_back (std::move (key));
    }

    // LENGTH and LISTEN concern the user's file alone, so a test input ends the row here.
    if (signal != Signal::yourFile)
        return;
    VhChip length { "LENGTH", juce::String ((int) renderSettings.maxSeconds) + " s" };
    length.onClick = [this] {
        // Renders already made keep the seconds they read; collectVerdicts() sets those against
        // the new length through inputShownFor(). The 4 below must match the array's length.
        static constexpr double lengths[] = { 10, 30, 60, 120 };
        host.showPresetMenu ("HOW MUCH OF THE FILE TO RENDER", "longer files are cut here - shorter ones play whole", lengths, 4,
                             renderSettings.maxSeconds, [] (double seconds) { return juce::String ((int) seconds) + " s"; },
                             [this] (double seconds) { renderSettings.maxSeconds = seconds; });
    };
    chips.push_back (std::move (length));

    juce::String listen = "off";
    // The source is read only while the player plays; otherwise the chip says "off". Source 0 has
    // two names, depending on whether a render is playing, and a number other than 0, 1 or 2 shows
    // as "null".
    if (const auto& player = host.auditionPlayer(); player.isPlaying())
    {
        const auto mode = player.getSource();
        listen = mode == 0 ? (player.isPlayingRender() ? "the singer" : "dry")
                 : mode == 1 ? "A"
                 : mode == 2 ? "B"
                             : "null";
    }
    VhChip chip { "LISTEN", listen };
    chip.kind = 1;
    chip.onClick = [this] { host.toggleListening(); };
    chips.push_back (std::move (chip));
}

void VhYourAudioTab::showInputPicker()
{
    const bool hasFile = isExistingFile (renderSettings.file);
    std::vector<ZuPopup::Choice> choices {
        { 0, "YOUR FILE", hasFile ? renderSettings.file.getFileName()
                                  : juce::String ("pick a loop, a mix, a vocal - or drop one on the window") },
        { 0, "PINK NOISE", "equal energy per octave, like most music - a fair, full-range test" },
        { 0, "WHITE NOISE", "equal energy per Hz: much more top end, it pushes the highs" },
        { 0, "RESONANCES", "pink noise with resonances planted at known places - scored, for resonance suppressors" },
    };
    // This row exists only when there is a file to replace; without one, YOUR FILE itself leads to
    // the chooser.
    if (hasFile)
        choices.push_back ({ 0, "ANOTHER FILE...", "pick a different audio file" });

    // The first rows are the inputs in their saved order; "ANOTHER FILE..." follows them.
    static constexpr Signal rowSignals[] = { Signal::yourFile, Signal::pinkNoise, Signal::whiteNoise, Signal::resonances };
    constexpr int anotherFileRow = (int) std::size (rowSignals);
    // The current row is the signal's own number, so the enumerators must be numbered in the order
    // of the rows.
    host.showChoicePicker ("WHAT GOES IN", std::move (choices), (int) signal, [this] (int index) {
        if (index < 0 || index > anotherFileRow)
            return;
        if (index < anotherFileRow)
        {
            const auto chosen = rowSignals[index];
            // YOUR FILE without an existing file doesn't return here but falls through to the
            // chooser, as "ANOTHER FILE..." does.
            if (chosen != Signal::yourFile || isExistingFile (renderSettings.file))
            {
                setSignal (chosen, true);
                return;
            }
        }
        // Switches to the file input without measuring, since no new file is picked yet. If the
        // chooser then yields nothing, the tab stays on the file input.
        if (signal != Signal::yourFile)
            setSignal (Signal::yourFile, false);
        chooseFile();
    });
}

void VhYourAudioTab::showKeyPicker()
{
    std::vector<ZuPopup::Choice> choices;
    choices.push_back ({ 0, "AUTO",
                         hasKeyReading() ? "read from the singer: " + keyName (autoKeyReading())
                                         : juce::String ("read from the singer once rendered") });
    for (int mode = 0; mode < 2; ++mode)
        for (int note = 0; note < 12; ++note)
            choices.push_back ({ 0, noteName (note) + (mode == 0 ? " MAJOR" : " MINOR"), {} });
    choices.push_back ({ 0, "CHROMATIC", "every note counts as a note of the key" });

    // Rows: AUTO, the twelve major keys, the twelve minor ones, CHROMATIC.
    const int current = keyFromAudio                   ? 0
                        : scale == KeyScale::chromatic ? 25
                                                       : tonic + 12 * (scale == KeyScale::minor ? 1 : 0) + 1;
    host.showChoicePicker ("WHAT KEY THE NOTES ARE READ IN", std::move (choices), current, [this] (int index) {
        if (index < 0 || index > 25)
            return;
        // AUTO changes this flag alone; the scale and tonic picked before are kept.
        keyFromAudio = index == 0;
        if (index >= 1 && index <= 24)
        {
            scale = index <= 12 ? KeyScale::major : KeyScale::minor;
            tonic = (index - 1) % 12;
        }
        else if (index == 25)
        {
            // The tonic stays as it was, so keyCode() can give any number from 24 to 35 for
            // chromatic. With tonic 7 it is 31, which restoreSettings() splits into 2 and 7 again.
            scale = KeyScale::chromatic;
        }
        host.afterChipChange (VhChipKit::followSave | VhChipKit::followChart);
    });
}

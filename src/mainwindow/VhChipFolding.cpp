/*
 * Keeps a crowded chip row short by folding seldom used settings into a single SETUP chip.
 * markRareChips sets the flag that the other functions read, so it has to run first. foldRareChips
 * then makes the list to draw, while setupPicker and rareChipLabels work from the unfolded list
 * and describe the folded chips in the same order.
 */
#include "mainwindow/VhChipFolding.h"

namespace
{
const char* const rareLabels[] = { "CHANNEL", "RATE", "SPEED", "PRECISION", "SETTLE", "BURST", "RAMP",
                                   "DETECT", "A/R", "DELAY", "TEMPO", "LENGTH", "SCALE" };

bool isRareLabel (const juce::String& label)
{
    for (const auto* rare : rareLabels)
        if (label == rare)
            return true;
    return false;
}

// Counts the flags as they stand and does not look at the labels.
int rareCount (const std::vector<VhChip>& chips)
{
    return (int) std::count_if (chips.begin(), chips.end(), [] (const VhChip& c) { return c.rare; });
}
} // namespace

void markRareChips (std::vector<VhChip>& chips)
{
    // Assigns the flag either way, so a second run corrects old flags. A chip of another kind
    // stays in the row even when its label is on the list.
    for (auto& chip : chips)
        chip.rare = chip.kind == 0 && isRareLabel (chip.label);
}

std::vector<VhChip> foldRareChips (const std::vector<VhChip>& chips, std::function<void()> setupClick)
{
    const auto rare = rareCount (chips);
    // With one or two rare chips, folding would save one place at most, so the list is returned as
    // it is and setupClick goes unused.
    if (rare <= 2)
        return chips;

    std::vector<VhChip> shown;
    juce::StringArray summary;
    for (const auto& chip : chips)
    {
        if (! chip.rare)
            shown.push_back (chip);
        else if (chip.label == "CHANNEL" || chip.label == "RATE")
            summary.add (chip.value);
    }

    VhChip setup;
    // VhChipStrip::openFromSetup finds this chip by its label, and the fixed samples in the chip
    // layout are keyed by it as well, so the three must change together.
    setup.label = "SETUP";
    setup.value = summary.isEmpty() ? juce::String (rare) + " settings" : summary.joinIntoString (", ");
    setup.onClick = std::move (setupClick);
    shown.push_back (std::move (setup));
    return shown;
}

juce::String setupHint (const juce::String& label)
{
    static const std::pair<const char*, const char*> hints[] = {
        { "CHANNEL", "which side of the plugin is measured" },
        { "RATE", "the sample rate the test runs at" },
        { "SPEED", "how fast LIVE feeds the plugin" },
        { "PRECISION", "the 32-bit or 64-bit audio path" },
        { "SETTLE", "how long each loudness step is held" },
        { "BURST", "how loud the attack / release burst is" },
        { "RAMP", "loudness steps going up, or up and back down" },
        { "DETECT", "how the level of each step is read" },
        { "A/R", "the timing of the attack / release test" },
        { "DELAY", "shifts the output against the input" },
        { "TEMPO", "the tempo synced effects follow" },
        { "LENGTH", "how much of the file is played" },
        { "SCALE", "how the distortion layers are scaled" },
    };
    for (const auto& [name, hint] : hints)
        if (label == name)
            return hint;
    return {};
}

ZuPopup::Picker setupPicker (const std::vector<VhChip>& chips)
{
    ZuPopup::Picker picker;
    picker.title = "THIS VIEW'S SETUP";
    for (const auto& chip : chips)
    {
        if (! chip.rare)
            continue;
        auto explanation = chip.value;
        if (const auto hint = setupHint (chip.label); hint.isNotEmpty())
            explanation << "   -   " << hint;
        // The id counts the rare chips and not the position in the full list: if the second and
        // fifth chips are rare, they get ids 1 and 2.
        ZuPopup::Choice choice ((int) picker.choices.size() + 1, chip.label, explanation);
        if (chip.isLocked())
        {
            // A locked chip keeps its entry and its id, so the ids after it still match
            // rareChipLabels.
            choice.enabled = false;
            choice.disabledReason = chip.lockedText;
        }
        picker.choices.push_back (std::move (choice));
    }
    return picker;
}

// Uses the same filter and order as setupPicker; if one changes, a chosen id would open the wrong
// setting.
juce::StringArray rareChipLabels (const std::vector<VhChip>& chips)
{
    juce::StringArray labels;
    for (const auto& chip : chips)
        if (chip.rare)
            labels.add (chip.label);
    return labels;
}

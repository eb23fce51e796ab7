#pragma once

#include "tabs/VhChip.h"
#include "uikit/ZuPopup.h"

/** Sets `rare` on the picker chips of the settings a user seldom changes. */
void markRareChips (std::vector<VhChip>& chips);

/** The chips to draw: unchanged with two rare chips or fewer, else the other chips followed by one
    SETUP chip that sums up the rare ones and runs setupClick. */
std::vector<VhChip> foldRareChips (const std::vector<VhChip>& chips, std::function<void()> setupClick);

/** The one-line hint the SETUP picker gives a rare chip, empty when it has none. */
juce::String setupHint (const juce::String& label);

/** The SETUP picker over the rare chips, in order, with ids from 1; locked ones are disabled. */
ZuPopup::Picker setupPicker (const std::vector<VhChip>& chips);

/** The labels of the rare chips in order: the SETUP picker's id k names entry k - 1. */
juce::StringArray rareChipLabels (const std::vector<VhChip>& chips);

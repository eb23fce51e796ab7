#pragma once

#include <juce_core/juce_core.h>

#include "charts/VhTabs.h"
#include "tabs/VhTabHelpTexts.h"

#include <array>
#include <memory>

/** The help of a readout, a test row or the verdict, by its label; labels match exactly, case
    and spacing included. */
VhHelpEntry helpFor (const juce::String& label);

/** The help of the setting chip with this label, as the chip means it in the given view. */
VhHelpEntry chipHelpFor (const juce::String& chip, const VhChipHelpContext& view);

/** The help of a setting chip as the shown tab means it, in the views its tab objects are in. */
VhHelpEntry chipHelpIn (const std::array<std::unique_ptr<VhTabView>, vhTabCount>& tabs, VhTab shownTab,
                        const juce::String& chip);

/** The question a tab answers, shown above its empty chart. */
juce::String tabQuestion (VhTab tab);

#pragma once

#include "tabs/VhChip.h"

/** The texts whose widest one sets a chip's value width: its value, its locked text and, for
    most labels, fixed samples so that a chip keeps its width when its value changes. */
juce::StringArray chipSampleTexts (const VhChip& chip);

/** What one chip needs across: its tracked label, its widest sample value and its caret. */
struct VhChipWidths
{
    float label = 0.0f;
    float value = 0.0f;
    float caret = 0.0f;
};

/** The widths of a chip in the house fonts. */
VhChipWidths measureChip (const VhChip& chip);

/** Lays chips of these widths out in the strip: one row with label and value side by side when
    they fit beside the strip's buttons, else one row stacked, else two stacked rows with the
    text scaled down until they fit (at most to 0.3, where the layout is taken as it comes). */
VhChipLayout layoutChipRow (const std::vector<VhChipWidths>& chips, juce::Rectangle<float> strip);

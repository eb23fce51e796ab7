#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** One setting chip under the chart: an upper-case label, the setting's value text and what a
    click does. Chips are rebuilt from the view state every time they are needed. */
struct VhChip
{
    VhChip() = default;
    VhChip (juce::String chipLabel, juce::String chipValue) : label (std::move (chipLabel)), value (std::move (chipValue)) {}

    juce::String label;           // also the chip's identity
    juce::String value;
    std::function<void()> onClick;
    int kind = 0;                 // 0 opens a picker (a caret is drawn), 1 toggles at once
    juce::String lockedText;      // not empty: locked, shown in place of the value, clicks ignored
    bool rare = false;            // a rarely changed setting, folded into SETUP when there are many

    bool isLocked() const { return lockedText.isNotEmpty(); }
};

/** Where a strip's chips go: one rectangle per chip in chip order. */
struct VhChipLayout
{
    std::vector<juce::Rectangle<float>> rects;
    int stacked = 0;  // 0 label and value on one line, 1 label above value
    int rows = 1;
    bool fits = true;
};

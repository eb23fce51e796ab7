#pragma once

#include "uikit/ZuPopup.h"

#include <functional>
#include <vector>

/** A one-column picker over the choices, numbered 1..n in order, with the choice at currentIndex
    marked current (none when it lies outside the list). */
ZuPopup::Picker choicePicker (const juce::String& question, std::vector<ZuPopup::Choice> choices, int currentIndex);

/** A grid of numeric presets (one column per preset up to six, else four), each labelled by the
    formatter, numbered 1..count; a preset within 1e-6 of the current value is marked current. */
ZuPopup::Picker presetPicker (const juce::String& question, const juce::String& explanation, const double* presets,
                              int count, double current, const std::function<juce::String (double)>& format);

/*
 * Builds pickers from plain data: one from ready choices and one from a list of numbers. Both
 * number the entries from 1 in order, so a chosen id minus 1 is the index into the caller's list.
 */
#include "mainwindow/VhChipPickers.h"

ZuPopup::Picker choicePicker (const juce::String& question, std::vector<ZuPopup::Choice> choices, int currentIndex)
{
    ZuPopup::Picker picker;
    picker.title = question;
    picker.choices = std::move (choices);
    for (size_t i = 0; i < picker.choices.size(); ++i)
    {
        // Replaces whatever id and current mark the choice came with.
        picker.choices[i].id = (int) i + 1;
        picker.choices[i].current = (int) i == currentIndex;
    }
    return picker;
}

ZuPopup::Picker presetPicker (const juce::String& question, const juce::String& explanation, const double* presets,
                              int count, double current, const std::function<juce::String (double)>& format)
{
    ZuPopup::Picker picker;
    picker.title = question;
    picker.hint = explanation;
    picker.columns = count <= 6 ? count : 4;
    for (int i = 0; i < count; ++i)
    {
        ZuPopup::Choice choice (i + 1, format (presets[i]), {});
        // Compared with a tolerance because a value that has been through a calculation may differ
        // from its preset in the last digits.
        choice.current = std::abs (presets[i] - current) < 1e-6;
        picker.choices.push_back (std::move (choice));
    }
    return picker;
}

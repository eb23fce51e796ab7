#pragma once

#include "uikit/ZuPopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ZuPopup::detail
{
/** A picker's contents laid out as a title, section headers, rows or grid cells, action rows and a
    footer; it takes the keyboard, fades its hover and chooses on a click that starts and ends on
    one choice. */
class PickerView : public juce::Component, private juce::Timer
{
public:
    struct Item
    {
        enum Kind { title, sectionHeader, row, cell, separator, footer };
        Kind kind;
        juce::Rectangle<int> bounds;
        int choice = -1;
        juce::String text;
    };

    PickerView (const Skin& skin, Picker request, std::function<void (int)> chosen);

    const std::vector<Item>& items() const { return laidOut; }
    int labelColumn() const { return labelColumnWidth; }
    int keyboardHighlight() const { return highlighted; }
    const Picker& request() const { return picker; }

    /** The footer text and whether it is a disabled reason. */
    std::pair<juce::String, bool> footerText() const;

    /** The row or cell under the point, as a choice index; -1 elsewhere. */
    int itemAt (juce::Point<int> point) const;

    void scrollToHighlighted();

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void layout();
    void setHovered (int choice);
    bool isOnSwitch (int choice, juce::Point<int> point) const;
    void choose (int choice);
    void timerCallback() override;
    const Item* itemOf (int choice) const;

    Skin skin;
    Picker picker;
    std::function<void (int)> chosenCallback;
    std::vector<Item> laidOut;
    std::vector<float> hoverAmounts;
    int labelColumnWidth = 0;
    int hovered = -1, pressed = -1, highlighted = -1;
    bool pressOnSwitch = false;
    bool keyboardShown = false;
    double lastTick = 0.0;
};

/** A picker view in a vertical-only scrolling frame, for pickers taller than the room they have. */
class ScrollingPickerFrame : public juce::Component
{
public:
    ScrollingPickerFrame (const Skin& skin, std::unique_ptr<PickerView> view, int heightLimit);

    void resized() override;
    void paint (juce::Graphics& g) override;

    PickerView& view() { return *pickerView; }

private:
    Skin skin;
    std::unique_ptr<PickerView> pickerView;
    juce::Viewport viewport;
};
} // namespace ZuPopup::detail

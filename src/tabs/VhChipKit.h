#pragma once

#include "tabs/VhChip.h"
#include "uikit/ZuPopup.h"

#include <functional>
#include <vector>

/** What a tab's chips ask of the window that lays them out: pickers anchored at the clicked chip,
    the chips every measuring tab shares, and what runs after a chip has written its setting. */
class VhChipKit
{
public:
    virtual ~VhChipKit() = default;

    /** What runs after a chip has written its setting, in this order, before the repaint. */
    enum ChipFollowUp
    {
        followPointer = 1,    // the chart drops its readout and drag
        followLive = 2,       // live analysis takes the tab's settings
        followRestart = 4,    // live analysis prepares the slots again and restarts
        followFreshRange = 32, // the live magnitude's remembered y range goes, as on a tab switch
        followChart = 8,      // the chart is built again
        followSave = 16       // the view state is saved
    };
    virtual void afterChipChange (int followUps) = 0;

    /** A one-column picker; chosen receives the position of the chosen choice. */
    virtual void showChoicePicker (const juce::String& question, std::vector<ZuPopup::Choice> choices, int currentIndex,
                                   std::function<void (int)> chosen) = 0;
    /** A grid of numeric presets; set receives the chosen preset. */
    virtual void showPresetMenu (const juce::String& question, const juce::String& explanation, const double* presets,
                                 int count, double current, std::function<juce::String (double)> format,
                                 std::function<void (double)> set) = 0;
    /** Opens a filled picker at the chip. */
    virtual void openChipPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen) = 0;

    /** The CHANNEL chip: which path of the plug-in is measured. */
    virtual VhChip channelChip() = 0;
    /** Appends the heat map's RANGE chip and, with both slots loaded, its MAP chip. */
    virtual void addHeatRangeChip (std::vector<VhChip>& chips) = 0;
};

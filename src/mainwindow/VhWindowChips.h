#pragma once

#include "tabs/VhChipKit.h"
#include "tabs/VhTabHelpTexts.h"

#include <functional>
#include <vector>

class VhChartView;
class VhChipStrip;
class VhHardwareInserts;
class VhLiveControl;
class VhSlotManager;
class VhSlotRecords;
class VhTabView;

/** The setting chips of the shown view: the shown tab's own, then those every view shares (RATE,
    HW LATENCY, CHAINS, SPEED), and the toolkit the chips open their pickers with (anchored at the
    chip strip's open chip) and run their follow-ups through. Works on the message thread. */
class VhWindowChips final : public VhChipKit
{
public:
    /** What the chips ask of the window around them. */
    struct Window
    {
        /** The overview or the shootout page is shown: only the rate has a chip there. */
        std::function<bool()> pageShown;
        std::function<VhTabView&()> shownTab;
        std::function<bool()> measurementRunning;
        /** The view state the shared chips show and set. */
        std::function<double()> sampleRate;
        std::function<void (double)> setSampleRate;
        std::function<int()> channelMode;
        std::function<void (int)> setChannelMode;
        std::function<double()> heatRangeDb;
        std::function<void (double)> setHeatRangeDb;
        std::function<int()> heatMapSlot;
        std::function<void (int)> setHeatMapSlot;
        /** The next chart takes a fresh y range. */
        std::function<void()> snapAxes;
        /** The parts of the view state the help of some chips follows. */
        std::function<VhChipHelpContext()> helpContext;
        /** After a chip change: the chart is built again, or the children get their content; the
            view state is saved; the window repaints. */
        std::function<void()> rebuildChart, handOutContent, saveViewState, repaint;
    };

    /** Links the chips to the window's owned objects, which outlive it. */
    VhWindowChips (VhChipStrip& strip, VhSlotManager& slots, const VhSlotRecords& records, VhHardwareInserts& hardware,
                   VhLiveControl& live, VhChartView& chart, Window window);

    /** Every chip of the shown view, in order, with the rarely changed ones marked. */
    std::vector<VhChip> allChips();
    /** The help of a setting chip, as the shown tab and view mean it. */
    VhHelpEntry chipHelp (const juce::String& chip) const;

    void afterChipChange (int followUps) override;
    void showChoicePicker (const juce::String& question, std::vector<ZuPopup::Choice> choices, int currentIndex,
                           std::function<void (int)> chosen) override;
    void showPresetMenu (const juce::String& question, const juce::String& explanation, const double* presets, int count,
                         double current, std::function<juce::String (double)> format,
                         std::function<void (double)> set) override;
    void openChipPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen) override;
    VhChip channelChip() override;
    void addHeatRangeChip (std::vector<VhChip>& chips) override;

private:
    VhChipStrip& strip;
    VhSlotManager& slots;
    const VhSlotRecords& records;
    VhHardwareInserts& hardware;
    VhLiveControl& live;
    VhChartView& chart;
    const Window window;

    VhChip rateChip();
    VhChip chainsChip();
    void showChannelPicker();

    JUCE_DECLARE_NON_COPYABLE (VhWindowChips)
};

/*
 * Stands in for the window behind the tabs, so that a test can play both the window and the user.
 * Questions from a tab get fixed answers or the value of a public field the test sets first; many
 * of its requests are counted or stored in other public fields. Callbacks are kept and not called:
 * a test clicks a chip, then calls choose, setPreset or chooseFile itself to give the user's
 * answer.
 */
#pragma once

#include "analyzers/VhLiveEngine.h"
#include "charts/VhTabCharts.h"
#include "core/VhMeasurementEngine.h"
#include "core/VhSettings.h"
#include "core/VhSlotManager.h"
#include "signal/VhAuditionEngine.h"
#include "tabs/VhTabContext.h"
#include "tabs/VhTabView.h"

#include <optional>
#include <vector>

/** A window that shows every slot, runs nothing and keeps what the chips ask of it. */
class FakeTabContext final : public VhTabContext
{
public:
    int slotCount() const override { return 2; }
    bool isSlotShown (int) const override { return true; }

    double getSampleRate() const override { return 48000.0; }
    int getChannelMode() const override { return 0; }
    int slotTestType (int) const override { return testTypeOfSlots; }
    int getSelectedSlot() const override { return -1; }
    double getHeatRangeDb() const override { return 100.0; }
    int getHeatMapSlot() const override { return heatMapSlot; }
    VhMeasurementEngine& measurementEngine() const override { return engine; }
    VhLiveEngine& liveAnalysisEngine() const override { return live; }
    VhStickyRange& liveMagnitudeRangeHold() override { return range; }
    VhSlotManager& pluginSlots() const override { return slots; }
    void finishRun() override {}
    void clearChartPointer() override {}
    void liveModeChanged() override {}

    // Kept in order, so a test can check the latest request and also that a refused choice added
    // none.
    void afterChipChange (int followUps) override { followUpsAsked.push_back (followUps); }
    void showChoicePicker (const juce::String&, std::vector<ZuPopup::Choice> choices, int,
                           std::function<void (int)> chosen) override
    {
        shownChoices = std::move (choices);
        choose = std::move (chosen);
    }
    void showPresetMenu (const juce::String&, const juce::String&, const double* presets, int count, double,
                         std::function<juce::String (double)>, std::function<void (double)> set) override
    {
        // Copies the numbers, so shownPresets doesn't depend on how long the tab's array lives.
        shownPresets.assign (presets, presets + count);
        setPreset = std::move (set);
    }
    void openChipPicker (ZuPopup::Picker picker, std::function<void (int)> chosen) override
    {
        // Lands in the same fields as showChoicePicker, so a test needn't know which of the two a
        // chip uses; the later call replaces the earlier one's rows.
        shownChoices = std::move (picker.choices);
        choose = std::move (chosen);
    }
    VhChip channelChip() override { return { "CHANNEL", "left" }; }
    void addHeatRangeChip (std::vector<VhChip>& chips) override { chips.push_back ({ "RANGE", "100 dB" }); }

    VhSettings& settingsStore() const override { return *settings; }
    VhAuditionEngine& auditionPlayer() const override { return audition; }
    void toggleListening() override { ++listenToggles; }
    void chooseAudioFile (VhAudioFileKind kind, const juce::File& startFolder,
                          std::function<void (const juce::File&)> chosen) override
    {
        chooserKind = kind;
        chooserFolder = startFolder;
        chooseFile = std::move (chosen);
    }
    void setCurrentTab (VhTab tab) override { currentTab = tab; }
    bool isLiveOn() const override { return false; }
    bool measurementRunning() const override { return false; }
    void startMeasurement() override { ++measurementsStarted; }
    // Counts like startMeasurement, because measurementRunning answers false here and the window
    // is thus idle at every call.
    void measureIfIdle() override { ++measurementsStarted; }
    void inputChangedLive (bool liveView) override { liveViewsAsked.push_back (liveView); }
    void viewChangedLive() override {}

    int testTypeOfSlots = 0; // what slotTestType answers for every slot
    int heatMapSlot = -1;     // what getHeatMapSlot answers
    std::vector<int> followUpsAsked;
    int listenToggles = 0;
    int measurementsStarted = 0;
    std::optional<VhTab> currentTab;
    std::vector<bool> liveViewsAsked;
    // Empty until a tab opens the chooser, which is how a test tells that no file was asked for.
    std::optional<VhAudioFileKind> chooserKind;
    juce::File chooserFolder;
    std::function<void (const juce::File&)> chooseFile;
    std::vector<ZuPopup::Choice> shownChoices;
    std::vector<double> shownPresets;
    // Empty until a picker opens; calling it before that throws std::bad_function_call.
    std::function<void (int)> choose;
    std::function<void (double)> setPreset;

private:
    // Members are built in the order declared: settings and slots must stay above audition and
    // live, which take pointers to them.
    std::unique_ptr<VhSettings> settings = VhSettings::openThrowAwayCopy();
    // Mutable, as the const getters hand out non-const references.
    mutable VhSlotManager slots;
    mutable VhAuditionEngine audition { &slots, settings.get() };
    mutable VhMeasurementEngine engine;
    mutable VhLiveEngine live { &slots };
    VhStickyRange range;
};

inline std::vector<VhChip> chipsOf (VhTabView& tab)
{
    std::vector<VhChip> chips;
    tab.addChips (chips);
    return chips;
}

// The first chip with that label, or null. The pointer leads into chips, so one taken from a
// temporary chipsOf (tab) is good only within that same statement.
inline const VhChip* chipNamed (const std::vector<VhChip>& chips, const juce::String& label)
{
    for (const auto& chip : chips)
        if (chip.label == label)
            return &chip;
    return nullptr;
}

#pragma once

#include "mainwindow/VhAudioChoosers.h"
#include "tabs/VhTabContext.h"

#include <functional>

class VhChartView;
class VhListening;
class VhLiveControl;
class VhSlotRecords;
class VhViewState;
class VhWindowRuns;

/** The window's objects as its tabs, its verdict lists and its chips see them: each question goes
    to the object that answers it. */
class VhWindowTabContext final : public VhTabContext
{
public:
    /** The objects that answer; each outlives the context's use. */
    struct Parts
    {
        VhViewState& view;
        VhSettings& settings;
        VhSlotManager& slots;
        VhSlotRecords& slotRecords;
        VhMeasurementEngine& engine;
        VhAuditionEngine& audition;
        VhLiveControl& live;
        VhListening& listening;
        VhChartView& chart;
        /** The window, which the file choosers answer only while it lives. */
        juce::Component& window;
        // Made after the tabs that hold this context: asked for when a tab calls.
        std::function<bool()> measurementRunning;
        std::function<VhWindowRuns&()> runs;
        std::function<VhChipKit&()> chips;
    };

    explicit VhWindowTabContext (Parts parts);

    // The slots shown (VhVerdictWindow).
    int slotCount() const override;
    bool isSlotShown (int slot) const override;

    // The chip toolkit (VhChipKit).
    void afterChipChange (int followUps) override;
    void showChoicePicker (const juce::String& question, std::vector<ZuPopup::Choice> choices, int currentIndex,
                           std::function<void (int)> chosen) override;
    void showPresetMenu (const juce::String& question, const juce::String& explanation, const double* presets, int count,
                         double current, std::function<juce::String (double)> format,
                         std::function<void (double)> set) override;
    void openChipPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen) override;
    VhChip channelChip() override;
    void addHeatRangeChip (std::vector<VhChip>& chips) override;

    double getSampleRate() const override;
    int getChannelMode() const override;
    int slotTestType (int slot) const override;
    int getSelectedSlot() const override;
    double getHeatRangeDb() const override;
    int getHeatMapSlot() const override;

    VhMeasurementEngine& measurementEngine() const override { return objects.engine; }
    VhLiveEngine& liveAnalysisEngine() const override;
    VhStickyRange& liveMagnitudeRangeHold() override;
    VhSlotManager& pluginSlots() const override { return objects.slots; }

    void finishRun() override;
    void clearChartPointer() override;
    void liveModeChanged() override;

    VhSettings& settingsStore() const override { return objects.settings; }
    VhAuditionEngine& auditionPlayer() const override { return objects.audition; }
    void toggleListening() override;
    void chooseAudioFile (VhAudioFileKind kind, const juce::File& startFolder,
                          std::function<void (const juce::File&)> chosen) override;
    void setCurrentTab (VhTab tab) override;
    bool isLiveOn() const override;
    bool measurementRunning() const override;
    void startMeasurement() override;
    void measureIfIdle() override;
    void inputChangedLive (bool liveView) override;
    void viewChangedLive() override;

private:
    Parts objects;
    VhAudioFileChoosers choosers; // the tabs' file choosers, which answer only while the window lives
};

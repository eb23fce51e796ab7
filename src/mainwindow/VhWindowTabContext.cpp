/*
 * Answers the tabs, verdict lists and chips by passing each call to the window object that holds
 * the state: view settings to the view state, live analysis to the live control, measuring to the
 * runs, choosers to the chip kit. The runs and the chip kit are fetched through a function at each
 * call, so no reference to them is kept. Only slot visibility is decided here, from the slot
 * manager's state.
 */
#include "mainwindow/VhWindowTabContext.h"

#include "mainwindow/VhListening.h"
#include "mainwindow/VhLiveControl.h"
#include "mainwindow/VhSlotRecords.h"
#include "mainwindow/VhViewState.h"
#include "mainwindow/VhWindowRuns.h"
#include "charts/VhChartView.h"
#include "core/VhSlotManager.h"

// Stores the functions for the runs and chips without calling them, as their objects do not exist
// yet while the tabs are being made.
VhWindowTabContext::VhWindowTabContext (Parts parts) : objects (parts), choosers (parts.window)
{
}

int VhWindowTabContext::slotCount() const
{
    return (int) objects.slots.slots.size();
}

bool VhWindowTabContext::isSlotShown (int index) const
{
    // An index without a slot counts as shown, so a caller cannot use true as proof that the slot
    // exists: with two slots, -1 and 2 both give true. The check also keeps such an index from
    // reaching getSlot below.
    if (index < 0 || index >= (int) objects.slots.slots.size())
        return true;
    // In difference mode an override on slot 0 hides slot 1, even when slot 1 is loaded and
    // visible. Without that override, slot 1 falls through to the ordinary test.
    if (index == 1 && objects.slots.differenceMode && objects.slots.getSlot (0)->hasOverride())
        return false;
    // An empty slot is hidden whatever its visible flag says.
    const auto* slot = objects.slots.getSlot (index);
    return slot->memberCount() > 0 && slot->isVisible();
}

void VhWindowTabContext::afterChipChange (int followUps)
{
    objects.chips().afterChipChange (followUps);
}

void VhWindowTabContext::showChoicePicker (const juce::String& question, std::vector<ZuPopup::Choice> choices,
                                           int currentIndex, std::function<void (int)> chosen)
{
    objects.chips().showChoicePicker (question, std::move (choices), currentIndex, std::move (chosen));
}

void VhWindowTabContext::showPresetMenu (const juce::String& question, const juce::String& explanation,
                                         const double* presets, int count, double current,
                                         std::function<juce::String (double)> format, std::function<void (double)> set)
{
    objects.chips().showPresetMenu (question, explanation, presets, count, current, std::move (format), std::move (set));
}

void VhWindowTabContext::openChipPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen)
{
    objects.chips().openChipPicker (std::move (picker), std::move (chosen));
}

VhChip VhWindowTabContext::channelChip()
{
    return objects.chips().channelChip();
}

void VhWindowTabContext::addHeatRangeChip (std::vector<VhChip>& chips)
{
    objects.chips().addHeatRangeChip (chips);
}

double VhWindowTabContext::getSampleRate() const
{
    return objects.view.sampleRate();
}

int VhWindowTabContext::getChannelMode() const
{
    return objects.view.channelMode();
}

int VhWindowTabContext::slotTestType (int slot) const
{
    return objects.slotRecords.testType (slot);
}

int VhWindowTabContext::getSelectedSlot() const
{
    return objects.view.selectedSlot();
}

double VhWindowTabContext::getHeatRangeDb() const
{
    return objects.view.heatRangeDb();
}

int VhWindowTabContext::getHeatMapSlot() const
{
    return objects.view.heatMapSlot();
}

VhLiveEngine& VhWindowTabContext::liveAnalysisEngine() const
{
    return objects.live.engine();
}

VhStickyRange& VhWindowTabContext::liveMagnitudeRangeHold()
{
    return objects.live.magnitudeRange();
}

void VhWindowTabContext::finishRun()
{
    // Only marks the results as in place; the runs show them, and clear the mark, when the job's
    // end reaches jobFinished.
    objects.runs().finishRun();
}

void VhWindowTabContext::clearChartPointer()
{
    objects.chart.clearPointerState();
}

void VhWindowTabContext::liveModeChanged()
{
    objects.live.modeChanged();
}

void VhWindowTabContext::toggleListening()
{
    objects.listening.toggle();
}

void VhWindowTabContext::chooseAudioFile (VhAudioFileKind kind, const juce::File& startFolder,
                                          std::function<void (const juce::File&)> chosen)
{
    choosers.choose (kind, startFolder, std::move (chosen));
}

void VhWindowTabContext::setCurrentTab (VhTab tab)
{
    objects.view.setCurrentTab (tab);
}

bool VhWindowTabContext::isLiveOn() const
{
    return objects.live.isOn();
}

bool VhWindowTabContext::measurementRunning() const
{
    return objects.measurementRunning();
}

void VhWindowTabContext::startMeasurement()
{
    // Can return without starting anything: when a job is running, no slot is loaded, the shown
    // tab has no measurement or the runs refuse it.
    objects.runs().startMeasurement();
}

void VhWindowTabContext::measureIfIdle()
{
    objects.runs().measureIfIdle();
}

void VhWindowTabContext::inputChangedLive (bool liveView)
{
    objects.live.inputChanged (liveView);
}

void VhWindowTabContext::viewChangedLive()
{
    objects.live.viewChanged();
}

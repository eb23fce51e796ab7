#pragma once

#include "charts/VhTabs.h"
#include "tabs/VhChipKit.h"
#include "verdicts/VhVerdictWindow.h"

#include <functional>

class VhAuditionEngine;
class VhLiveEngine;
class VhMeasurementEngine;
class VhSettings;
class VhSlotManager;
struct VhStickyRange;

/** The kinds of audio file a tab asks the user for. */
enum class VhAudioFileKind
{
    renderAudio, // audio to render through the plug-in (YOUR AUDIO)
    testSignal   // a test signal to play through both slots (A vs B)
};

/** What a tab asks of the window that shows it: the settings every tab measures with, the
    engines, which slots are shown, the chip toolkit and the call that puts a run's results on
    screen. The window's adapter is the one implementation; a tab holds it for its whole life. */
class VhTabContext : public VhVerdictWindow, public VhChipKit
{
public:
    /** The one measurement rate of every tab. */
    virtual double getSampleRate() const = 0;
    /** The measured path, a constant of signal/VhChannelMode.h. */
    virtual int getChannelMode() const = 0;
    /** The test type (core/VhPluginType.h) a slot is measured as; 0 for a slot that is not A or B. */
    virtual int slotTestType (int slot) const = 0;
    /** The slot single-result views show first, -1 for none. */
    virtual int getSelectedSlot() const = 0;
    /** The span of the heat maps' colours, in dB. */
    virtual double getHeatRangeDb() const = 0;
    /** The slot whose heat map is drawn when both slots hold one: 1 is B, any other value A. */
    virtual int getHeatMapSlot() const = 0;

    virtual VhMeasurementEngine& measurementEngine() const = 0;
    virtual VhLiveEngine& liveAnalysisEngine() const = 0;
    /** The live magnitude's remembered y range. */
    virtual VhStickyRange& liveMagnitudeRangeHold() = 0;
    /** The hosted slots, A and B. */
    virtual VhSlotManager& pluginSlots() const = 0;

    /** A run has ended and its results are in place: the window shows them. */
    virtual void finishRun() = 0;
    /** The chart drops its readout and drag. */
    virtual void clearChartPointer() = 0;
    /** The shown view now has, or no longer has, a live mode: live analysis follows it. */
    virtual void liveModeChanged() = 0;

    // -- What a tab with an input of its own (a file, a test signal, listening) asks for.

    /** The settings file, where the user's own choices (files, folders, tempo) live. */
    virtual VhSettings& settingsStore() const = 0;
    /** The player behind listening. */
    virtual VhAuditionEngine& auditionPlayer() const = 0;
    /** SPACE and LISTEN: stops listening, or starts what the shown tab plays. */
    virtual void toggleListening() = 0;
    /** Opens the chooser of that kind at the folder; chosen receives the file picked (an empty one
        when the user cancels), and never once the window has gone. */
    virtual void chooseAudioFile (VhAudioFileKind kind, const juce::File& startFolder,
                                  std::function<void (const juce::File&)> chosen) = 0;
    /** Makes the tab the current one; the pages, live analysis and the saved state stay. */
    virtual void setCurrentTab (VhTab tab) = 0;
    virtual bool isLiveOn() const = 0;
    virtual bool measurementRunning() const = 0;
    /** The shown tab's precision measurement, refused with a toast when the tab cannot run. */
    virtual void startMeasurement() = 0;
    /** startMeasurement when no job runs and a slot is loaded. */
    virtual void measureIfIdle() = 0;
    /** After the shown tab's input changed: live analysis stops where the view has no live mode
        (liveView false), else, outside the self-tests and the shootout page, it restarts when on
        or starts where it may. */
    virtual void inputChangedLive (bool liveView) = 0;
    /** After the shown tab's view changed: live analysis follows it, outside the self-tests. */
    virtual void viewChangedLive() = 0;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "analyzers/VhLiveEngine.h"
#include "charts/VhTabCharts.h"
#include "tabs/VhChip.h"
#include "tabs/VhTabView.h"

#include <array>
#include <functional>
#include <memory>

class VhAuditionEngine;
class VhChipKit;
class VhSlotManager;

/** LIVE: whether live analysis runs, what it streams and at what pace. It owns the live engine,
    starts and stops it as the shown page and view allow, and moves its newest results into the
    shown tab. Works on the message thread; the window's tick (50 ms while live runs) pulls. */
class VhLiveControl
{
public:
    using TabList = std::array<std::unique_ptr<VhTabView>, vhTabCount>;

    /** What live analysis asks of the window around it. */
    struct Window
    {
        std::function<bool()> measurementRunning;
        /** Some slot's first plug-in exists and has an audio input. */
        std::function<bool()> anySlotTakesAudio;
        /** Prepares the loaded slots without waiting for a busy one; false when one is busy. */
        std::function<bool()> prepareSlots;
        std::function<bool()> overviewShown, shootoutShown;
        std::function<VhTabView&()> shownTab;
        std::function<int()> channelMode;
        /** The window's tick that pulls the results: started while live runs, stopped. */
        std::function<void()> startTicks, stopTicks;
        /** After a completed run whose view runs live: the measured traces are kept. */
        std::function<void()> storeMeasuredTraces;
        /** What the window shows changed: it hands its children their content again. */
        std::function<void()> contentChanged;
    };

    /** A self-test starts nothing on its own until allowed. */
    VhLiveControl (VhSlotManager& slots, VhAuditionEngine& audition, const TabList& tabs, bool selfTest, Window window);

    VhLiveEngine& engine() const noexcept { return *liveEngine; }
    bool isOn() const noexcept { return on; }
    /** The LIVE flag alone: no engine starts or stops. */
    void setOn (bool isOn) noexcept { on = isOn; }

    /** Prepares the slots and streams the shown page (on), or stops live analysis (off). Nothing
        starts while a run holds the plug-ins, nor with an instrument alone. */
    void restart (bool on);
    /** Stops live analysis before a run takes the plug-ins, leaving the content to the run's start. */
    void stopForRun();
    /** Starts live analysis where the shown page streams on its own, unless LIVE was switched off,
        a run or listening holds the plug-ins or no slot is loaded. */
    void maybeStart();
    /** LIVE's button and key: switches live analysis off, or on where the shown view streams live.
        Switched off that way, it stays off until switched on again. */
    void toggle();
    /** Restarts live analysis when it is on, else starts it where it may run; nothing in a self test. */
    void refresh();
    /** After a page change: live analysis restarts when LIVE is on, else starts where allowed;
        nothing in a self-test that did not ask for live analysis. */
    void bringInLine();
    /** The shown view now has, or no longer has, a live mode: live analysis follows it. */
    void modeChanged();
    /** After a tab was chosen: live analysis follows the tab (not in a self-test). */
    void tabChosen();
    /** After the shown tab's input changed: live analysis stops where the view has no live mode
        (liveView false), else, outside the self-tests and the shootout page, it restarts when on
        or starts where it may. */
    void inputChanged (bool liveView);
    /** After the shown tab's view changed: live analysis follows it, outside the self-tests. */
    void viewChanged();
    /** After a run: once its thread has ended, a completed run's traces are kept and live analysis
        starts again where it may. */
    void resumeAfterMeasure (bool completed);
    /** After a run whose results the window shows next: live analysis starts again where it may,
        leaving the content to the window's showing of the results. */
    void resumeAfterRun();
    /** Hands the shown page's settings to the live engine. */
    void syncSettings();
    /** Moves the live engine's newest results of the shown tab into the current lists; true when
        the chart has something new. The overview takes its live curve and repaints itself. */
    bool pullResults();

    /** A self-test that asks for live analysis gets it (the "live:" screenshot step). */
    void allowInSelfTest() noexcept { allowedInSelfTest = true; }
    /** Live analysis no longer starts on its own in this self-test (one that runs keeps running). */
    void withdrawInSelfTest() noexcept { allowedInSelfTest = false; }
    /** Whether live analysis may start on its own: outside the self-tests, or once allowed. */
    bool mayStart() const noexcept { return ! selfTest || allowedInSelfTest; }

    /** The pace ("m.live.speed"): 0 realtime .. 3 ultra; the engine runs at it, held to 0..3. */
    int speed() const noexcept { return liveSpeed; }
    void setSpeed (int speed);
    /** The SPEED chip; its picker hands the change to kit. */
    VhChip speedChip (VhChipKit& kit);

    /** The live magnitude view's y range between rebuilds; dropped when the axis snap flag is set. */
    VhStickyRange& magnitudeRange() noexcept { return liveMagnitudeRange; }

private:
    /** restart without handing out the window's content. */
    void switchTo (bool on);
    bool wouldStartOnItsOwn() const;

    VhSlotManager& slots;
    VhAuditionEngine& audition;
    const TabList& tabs;
    const bool selfTest;
    const Window window;

    std::unique_ptr<VhLiveEngine> liveEngine;
    bool on = false;
    bool switchedOff = false; // the user switched LIVE off; nothing but LIVE itself starts it again
    bool allowedInSelfTest = false;
    int liveSpeed = 2;
    VhStickyRange liveMagnitudeRange;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhLiveControl)
    JUCE_DECLARE_NON_COPYABLE (VhLiveControl)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "mainwindow/VhLiveControl.h"

#include <functional>

class VhAuditionEngine;
class VhChartView;
class VhSlotManager;

/** SPACE and LISTEN: live monitoring of what the shown tab plays, or playback of its renders with
    the chart's playhead following it. Listening and live analysis take turns on the plug-ins:
    live pauses while something plays and carries on after. Works on the message thread. */
class VhListening : private juce::Timer
{
public:
    /** surface is where toasts show and what takes the keyboard focus; contentChanged tells the window
        that what it shows changed. */
    VhListening (VhAuditionEngine& audition, VhSlotManager& slots, VhLiveControl& live, VhChartView& chart,
                 const VhLiveControl::TabList& tabs, juce::Component& surface, std::function<bool()> measurementRunning,
                 std::function<VhTabView&()> shownTab, std::function<void()> contentChanged);
    ~VhListening() override;

    /** Stops listening, or starts render playback or live monitoring as the shown tab plans. */
    void toggle();
    /** Plays the renders from seconds on (seeks when they play already). */
    void startPlayback (double seconds);
    /** The playback start time; the chart's playhead shows there. */
    void setPlayheadSeconds (double seconds);
    double playheadSeconds() const noexcept { return playhead; }

private:
    /** The follower's tick: moves the chart's playhead while a render plays. */
    void timerCallback() override;

    VhAuditionEngine& audition;
    VhSlotManager& slots;
    VhLiveControl& live;
    VhChartView& chart;
    const VhLiveControl::TabList& tabs;
    juce::Component& surface;
    const std::function<bool()> measurementRunning;
    const std::function<VhTabView&()> shownTab;
    const std::function<void()> contentChanged;

    double playhead = 0.0;

    JUCE_DECLARE_NON_COPYABLE (VhListening)
};

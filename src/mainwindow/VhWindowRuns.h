#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "charts/VhTabs.h"
#include "mainwindow/VhProgressSmoothing.h"
#include "tabs/VhTabView.h"

#include <array>
#include <functional>
#include <memory>

class VhAuditionEngine;
class VhCurveStore;
class VhLiveControl;
class VhMeasurementEngine;
class VhPluginSlot;
class VhSlotManager;
class VhSlotRecords;

/** MEASURE and the runs of the shown tab: starting a tab's job (or refusing it with a toast),
    the parameter sweep, the plug-ins prepared before a job or live analysis, the progress MEASURE
    and the progress card show, and the end of every job. A run's end shows its results in one
    build of the chart and one hand-out of the window's content, with live analysis back on and
    the measured traces kept. Message thread only; the window owns it. */
class VhWindowRuns
{
public:
    using TabList = std::array<std::unique_ptr<VhTabView>, vhTabCount>;

    /** What runs ask of the window around them. */
    struct Window
    {
        /** The parent of the toasts that say why nothing started. */
        juce::Component& component;
        std::function<VhTab()> currentTab;
        std::function<bool()> overviewShown, shootoutShown;
        std::function<double()> sampleRate;
        /** Writes the view state now, as a run starts. */
        std::function<void()> saveViewState;
        /** The jobs the overview and the shootout pages run as MEASURE. */
        std::function<void()> startCheckup, startShootout;
        std::function<void()> closeExplanation;
        /** A parameter sweep's curves came in: the pages go, its tab shows and the chart drops its
            readout and drag; the view state is saved. */
        std::function<void (VhTab)> showSweepTab;
        /** The window's tick that steps the shown progress while a job runs, started and stopped. */
        std::function<void()> startTicks, stopTicks;
        /** What the window shows changed: it hands its children their content again. */
        std::function<void()> contentChanged;
        /** Builds the shown tab's chart again, hands out the content and repaints. */
        std::function<void()> rebuildChart;
        /** A job has ended: a checkup that waited for it may start. */
        std::function<void()> jobEnded;
    };

    VhWindowRuns (VhMeasurementEngine& engine, VhSlotManager& slots, VhSlotRecords& slotRecords, VhLiveControl& live,
                  VhAuditionEngine& audition, VhCurveStore& curves, const TabList& tabs, Window window);

    /** A job runs, or has ended with its completion not yet taken on the message thread. */
    bool measurementRunning() const;
    /** MEASURE, ENTER and the measure command: cancels a running job, else measures the tab (the
        overview's checkup, the shootout page's shootout). */
    void runPrimaryAction();
    /** The shown tab's precision measurement: refused with a toast when the tab cannot run, else
        the plug-ins are prepared and the tab's job starts on the measurement engine. The window's
        content is handed out once (measuring, or live analysis off after a refusal). */
    void startMeasurement();
    /** startMeasurement when no job runs and a slot is loaded. */
    void measureIfIdle();
    /** Measures the response of the slot's plug-in while one of its parameters moves through its
        range; its curves go to the tab that shows parameter sweeps. */
    void startParamSweep (int slot, int parameter);
    /** Prepares every loaded slot at the window's rate and 512-sample blocks before a job or live
        analysis. A slot whose lock stays taken (a plug-in that has not returned from a block) is
        not waited for: false, after a toast naming it when sayWhenBusy. */
    bool prepareLoadedSlots (bool sayWhenBusy);
    /** A job's results are in place: they are shown once the job has ended (jobFinished). */
    void finishRun() noexcept { resultsIn = true; }
    /** The end of every job, completed or cancelled, on the message thread. */
    void jobFinished (bool cancelled);

    /** The progress the MEASURE button and the progress card show, 0..1: the smoothed progress
        of the running job, 0 before its first step. */
    float shownProgress() const;
    /** One step of the shown progress towards the engine's. */
    void stepProgress();
    /** The smoothing behind the shown progress. */
    VhProgressSmoothing& progressSmoothing() noexcept { return progress; }
    /** The stage text of the last tab job started. */
    const juce::String& title() const noexcept { return runTitle; }

private:
    VhTabView& shownTab() const;
    /** A toast says why the tab cannot run now; true when it refused. */
    bool refuseMeasurement();
    bool prepareSlot (VhPluginSlot& slot, bool sayWhenBusy);

    VhMeasurementEngine& engine;
    VhSlotManager& slots;
    VhSlotRecords& slotRecords;
    VhLiveControl& live;
    VhAuditionEngine& audition;
    VhCurveStore& curves;
    const TabList& tabs;
    const Window window;

    juce::String runTitle; // stage text of the running tab job
    VhProgressSmoothing progress;
    bool resultsIn = false; // the ending job's results are in place, to be shown as it ends

    JUCE_DECLARE_NON_COPYABLE (VhWindowRuns)
};

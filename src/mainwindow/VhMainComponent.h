#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "analyzers/VhChecksAnalyzer.h"
#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "analyzers/VhLiveEngine.h"
#include "analyzers/VhNullAnalyzer.h"
#include "analyzers/VhStressAnalyzer.h"
#include "analyzers/VhTypePlan.h"
#include "charts/VhChartView.h"
#include "charts/VhTabCharts.h"
#include "charts/VhTabs.h"
#include "checkup/VhCheckupParams.h"
#include "core/VhIdlePump.h"
#include "core/VhMeasurementEngine.h"
#include "core/VhPluginScanner.h"
#include "core/VhSettings.h"
#include "core/VhSlotManager.h"
#include "mainwindow/VhActionBar.h"
#include "mainwindow/VhChartBadges.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhDisplayEventPump.h"
#include "mainwindow/VhEmptyPage.h"
#include "mainwindow/VhExplainTarget.h"
#include "tabs/VhFindingRows.h"
#include "mainwindow/VhFindingsPage.h"
#include "mainwindow/VhHardwareInserts.h"
#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhListening.h"
#include "mainwindow/VhLiveControl.h"
#include "mainwindow/VhMetricsStripView.h"
#include "mainwindow/VhNavigation.h"
#include "mainwindow/VhOverviewPage.h"
#include "mainwindow/VhReadoutContent.h"
#include "mainwindow/VhShootoutPage.h"
#include "mainwindow/VhSlotChangeTracker.h"
#include "mainwindow/VhSlotRecords.h"
#include "mainwindow/VhTabRows.h"
#include "mainwindow/VhWindowLayout.h"
#include "mainwindow/VhWindowOverlays.h"
#include "mainwindow/VhWindowPageJobs.h"
#include "mainwindow/VhVerdictBoxView.h"
#include "mainwindow/VhViewState.h"
#include "mainwindow/VhWindowExports.h"
#include "mainwindow/VhWindowChips.h"
#include "mainwindow/VhWindowRuns.h"
#include "mainwindow/VhWindowTabContext.h"
#include "panels/VhAudioSettings.h"
#include "panels/VhParamDeck.h"
#include "panels/VhSlotStrip.h"
#include "panels/VhUpdateOffer.h"
#include "signal/VhAuditionEngine.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhKey.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhPerfResult.h"
#include "signal/VhStressResult.h"
#include "signal/VhSweepResult.h"
#include "signal/VhThdSweepResult.h"
#include "softwaretests/VhSoftwareAnalyzer.h"
#include "tabs/VhAbTab.h"
#include "tabs/VhChip.h"
#include "tabs/VhCompressionTab.h"
#include "tabs/VhCpuTab.h"
#include "tabs/VhCurveStore.h"
#include "tabs/VhDistortionTab.h"
#include "tabs/VhFrequencyTab.h"
#include "tabs/VhHonestyTab.h"
#include "tabs/VhJobRecords.h"
#include "tabs/VhRunJobs.h"
#include "tabs/VhSoftwareTab.h"
#include "tabs/VhStressTab.h"
#include "tabs/VhTabContext.h"
#include "tabs/VhTabView.h"
#include "tabs/VhWaveformTab.h"
#include "tabs/VhYourAudioTab.h"
#include "uikit/ZuPopup.h"
#include "verdicts/VhReportRecords.h"
#include "verdicts/VhSoftwareResult.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The whole content of the main window: it owns the settings store, the slots, the measurement,
    live and audition engines, the scanner, the idle pump, the child panels, the view state and
    every result list. Everything but idlePumpMayRun (the idle pump's thread) belongs to the
    message thread; a job on the measurement thread writes only its own record set.

    Built by the window, or by a self-test runner after it has set the process-wide self-test flag
    (VhSelfTestFlag.h); a self-test neither restores nor saves the view state, restores no slots,
    checks for no update and works on a throw-away copy of the settings file. */
class VhMainComponent : public juce::Component,
                        public juce::FileDragAndDropTarget,
                        public juce::Timer
{
public:
    VhMainComponent();
    ~VhMainComponent() override;

    // -- Construction, lifetime and tab selection

    /** The first message-loop turn after construction: restores the saved slots (not in a self
        test), takes the keyboard focus and applies the KELDARA_POSE screenshot pose. */
    void startDeferred();
    /** Shows a tab. Leaves the pages, saves the view state and rebuilds the chart. */
    void selectTab (VhTab tab);
    /** The object of the shown tab (currentTab), which answers for its views. */
    VhTabView& shownTab() const { return *tabViews[(size_t) vhTabIndex (state->currentTab())]; }
    /** The object of one tab, by its class. */
    template <typename Tab>
    Tab& tab() const
    {
        return static_cast<Tab&> (*tabViews[(size_t) vhTabIndex (Tab::id)]);
    }
    /** The ten tab titles in tab order. */
    juce::StringArray tabNames() const;
    void toggleShortcuts();
    /** The shown tab, in its current mode, has a result to show or export. */
    bool hasCurrentResult() const;
    bool isSelfTest() const noexcept { return selfTest; }
    bool measurementRunning() const;

    // Callbacks the constructor wires.
    void onSlotsChanged();
    /** Called on the idle pump's thread. */
    bool idlePumpMayRun() const;

    // -- View state: restore, save, reset

    /** The user's own state from the settings: the welcome flag, YOUR AUDIO's file and tempo and
        the view state; nothing in a self-test. */
    void restoreUserState();
    /** Reads the "m." keys into the view state; nothing in a self-test. */
    void restoreMainState();
    /** Writes the "m." keys and saves the settings file now; nothing in a self-test. */
    void saveMainState();
    /** Every measurement setting back to its default; refused with a toast while a job runs. */
    void resetMeasurementSettings();

    // -- Results store

    /** Empties every current and held list, the stored curves and the snapshots; back to the
        overview page. A running job is left alone. */
    void clearAllResults();

    // -- Queries

    /** Any current list of the precision runs holds a result (decay, ESS, 2D and waveform do not count). */
    bool hasAnyResult() const;

    /** The chart's seek callback: starts playback at the time it is given. */
    std::function<void (double)> makeRebuildCallback();

    // -- Layout

    void resized() override;
    /** Shows or hides the parameter deck and lays out again (does not save). */
    void toggleParamDeck();

    // -- Called by the parts above, built with their own areas (bodies in the area's file)

    // VhMainComponentTimer.cpp
    void timerCallback() override;
    // VhMainComponentChartFeed.cpp
    /** Builds the shown tab's chart again and hands the children their content (without a repaint). */
    void rebuildChart();
    // VhMainComponentContent.cpp
    /** Results, the shown tab or page, the loaded slots or a shown setting changed: the children
        get their content, worked out once, the layout follows it and the window repaints. */
    void contentChanged();
    // VhMainComponentPainting.cpp
    void paint (juce::Graphics& g) override;
    // VhMainComponentPointer.cpp
    void setHoverTip (const juce::String& tipId, const juce::String& text, const juce::String& detail,
                      juce::Rectangle<float> area, juce::Point<float> pointer, bool placeAbove);
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    // VhMainComponentPages.cpp
    /** The checkup of every loaded slot (pageJobs().startCheckup). */
    void startCheckup (bool quick);
    // VhMainComponentOverlays.cpp
    void closeExplanation();
    void showAudioSettings();


    // -- Main window services and screenshot hooks

    /** Asks the threads to come to rest (live off, listening stopped, a running job cancelled)
        without waiting; true once the live engine is idle and no job runs. */
    bool readyToQuit();
    /** Shows the overview page unless a page is up; streams live there outside the self-tests. */
    void showOverviewPage();
    /** Loads the plug-in file as slot's whole chain; false with the error text, "slot index out
        of range" for a slot that does not exist. */
    bool loadPluginIntoSlot (int slot, const juce::String& path, juce::String& error);
    bool keyPressed (const juce::KeyPress& key) override;

    // -- Metrics and verdicts

    /** The shown tab's metric groups, verdicts and findings, as the readouts show them. */
    VhReadoutContent readouts() const { return { shownTab(), state->currentTab(), *slotRecords }; }

    // -- Painting, strip, verdict box and explanation
    // VhMainComponentContent.cpp, VhMainComponentPainting.cpp, VhMainComponentExplanation.cpp
    /** Opens the explanation card of a readout and rings its markers on the chart. */
    void showExplanation (const VhExplainTarget& target);
    /** The rail and tab strip, the chip strip with the chips and the action bar: built, wired and
        added beneath the other children. */
    void wireNavigation();
    /** The window's part of a click on any of its controls: a click that closed a popup ends
        there (false); the first click dismisses the welcome card. */
    bool clickGetsPastOverlays();

    // -- Pointer, keys and callbacks
    /** The window's own surface offers no tip: whatever showed goes. */
    void mouseMove (const juce::MouseEvent& event) override;
    /** Nothing is hovered any more; the tooltip goes. */
    void mouseExit (const juce::MouseEvent& event) override;
    /** A click on the window's own surface closes the explanation. */
    void mouseUp (const juce::MouseEvent& event) override;
    /** Runs the action code of a page element (tab, checkup, shootout page, slot action). */
    void runPageAction (int code);
    void runPageCommand (VhPageCommand command);

    // -- Listening, file drops and findings
    // Listening, file drops (VhListening, VhMainComponentDrops.cpp).
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    // -- Window state for the self-test runners and the tests: what they read, and the changes
    //    they make without going through the pointer or a menu

    // Owned objects the runners and the tests drive.
    /** The window's objects as its tabs see them: the engines, the slots, the settings file. */
    VhWindowTabContext& tabContext() const noexcept { return *tabHost; }
    /** The shown tab and page, the rate and channel, and the rest of the view state. */
    VhViewState& viewState() const noexcept { return *state; }
    /** What the window knows per slot: keys, test types, type plans, settings snapshots. */
    VhSlotRecords& slotRecordStore() const noexcept { return *slotRecords; }
    VhChartView& chart() const noexcept { return *chartView; }
    VhSlotStrip& slotStripPanel() const noexcept { return *slotStrip; }
    const VhParamDeck& parameterDeck() const noexcept { return *paramDeck; }
    VhIdlePump& idlePumpThread() const noexcept { return *idlePump; }
    /** The checkup, the shootout and what their pages show. */
    VhPageJobs& pageJobs() const noexcept { return pageJobHost->jobs(); }
    /** The exports, the report and the clipboard copies, with their "COPIED" flashes. */
    VhWindowExports& exports() const noexcept { return *windowExports; }
    VhLiveControl& liveControl() const noexcept { return *live; }
    VhListening& listening() const noexcept { return *listen; }
    VhHardwareInserts& hardwareInserts() const noexcept { return *hardware; }
    /** MEASURE, the runs of the tabs and the parameter sweep, and the progress they show. */
    VhWindowRuns& runs() const noexcept { return *windowRuns; }
    /** The update check, its banner and the about box. */
    VhUpdateOffer& updateOffer() const noexcept { return *updateOffering; }
    /** STORE, its menu and the stored curves on the chart. */
    VhCurveStore& curveStore() const noexcept { return *referenceCurves; }
    /** The shown view's setting chips and their help. */
    VhWindowChips& windowChips() const noexcept { return *chips; }
    // Owned objects that exist only at times: null when absent.
    const VhAudioSettings* getAudioPanel() const noexcept { return audioPanel.get(); }
    const VhEditorOpener* getEditorOpener() const noexcept { return pageJobHost->editorOpener(); }


    // Layout as the last resized() left it.
    const VhWindowLayout& getLayout() const noexcept { return layout; }

private:
    // =====================================================================================
    // Data. The message thread owns all of it unless a comment says otherwise.

    const bool selfTest;
    VhDisplayEventPump displayEventPump; // keys and clicks the X library holds back reach the window

    // -- data: layout
    VhWindowLayout layout;

    // -- data: construction (in creation order where one depends on another)
    std::unique_ptr<VhViewState> state = std::make_unique<VhViewState>(); // what it shows and measures with
    std::unique_ptr<VhWindowTabContext> tabHost; // the window as its tabs see it
    std::unique_ptr<VhWindowChips> chips; // the shown view's chips and the tabs' chip toolkit
    std::unique_ptr<VhHardwareInserts> hardware; // outboard gear in a slot, and its loop latency
    VhSlotChangeTracker slotChanges;
    std::unique_ptr<VhWindowPageJobs> pageJobHost; // the checkup, the shootout and their pages

    std::unique_ptr<VhSettings> settings;
    std::unique_ptr<VhSlotManager> slotManager;
    std::unique_ptr<VhUpdateOffer> updateOffering;
    std::unique_ptr<VhMeasurementEngine> engine;

    // -- data: the tabs, one object each, in tab order
    std::array<std::unique_ptr<VhTabView>, vhTabCount> tabViews;
    std::unique_ptr<VhCurveStore> referenceCurves;

    std::unique_ptr<VhLiveControl> live; // LIVE, its engine and its pace ("m.live.speed")

    // Per slot (0 A, 1 B).
    std::unique_ptr<VhSlotRecords> slotRecords;

    // -- data: construction, continued
    std::unique_ptr<VhListening> listen; // SPACE and LISTEN: monitoring, and render playback
    std::unique_ptr<VhAuditionEngine> auditionEngine;
    std::unique_ptr<VhAudioSettings> audioPanel;
    std::unique_ptr<VhParamDeck> paramDeck;
    std::unique_ptr<VhIdlePump> idlePump;
    std::unique_ptr<VhWindowExports> windowExports;
    std::unique_ptr<VhPluginScanner> scanner;
    std::unique_ptr<VhSlotStrip> slotStrip;
    std::unique_ptr<VhChartView> chartView;
    std::unique_ptr<VhNavigation> navigation; // the rail and the tab strip
    std::unique_ptr<VhChipStrip> chipStrip;

    // -- data: runs
    std::unique_ptr<VhWindowRuns> windowRuns;

    // -- data: painting
    std::unique_ptr<VhChartBadges> chartBadges; // LIVE and listening, over the chart page

    // -- data: pointer
    std::unique_ptr<VhActionBar> actionBar; // the action bar's and the header's buttons

    // -- data: pages
    std::unique_ptr<VhEmptyPage> emptyPage; // what to do while the chart frame is empty
    // The chart page's verdict box and metrics strip, the SOFTWARE and STRESS pages and the
    // shootout page: children the chart page shows and gives their content.
    std::unique_ptr<VhVerdictBoxView> verdictBox;
    std::unique_ptr<VhMetricsStripView> metricsStrip;
    std::unique_ptr<VhFindingsPage> findingsPage;
    std::unique_ptr<VhShootoutPage> shootoutPage;
    std::unique_ptr<VhOverviewPage> overviewPage;

    // -- data: overlays
    VhWindowOverlays overlays; // the cards, veils and tips over the children

    /** Shows the page child, or the chart with its metrics strip and verdict box, gives the
        children their content (the page's, the readouts', the badges', the navigation's and the
        chips) and lays the window out again for it. */
    void handOutContent();
    /** Ends the worker threads before anything they touch goes; see the destructor. */
    void stopWorkerThreads();
    void wireChildren();
    /** LIVE, the hardware insert and MEASURE's runs, given what they need of the window. */
    void wireLive();
    /** MEASURE's runs, given what they need of the window; after the tabs and the curve store. */
    void wireRuns();
    void applyPose (const juce::String& pose);

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhMainComponent)
    JUCE_DECLARE_NON_COPYABLE (VhMainComponent)
};

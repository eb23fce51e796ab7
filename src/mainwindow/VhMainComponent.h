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
#include "mainwindow/VhAudioChoosers.h"
#include "mainwindow/VhBarButton.h"
#include "mainwindow/VhChartBadges.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhDisplayEventPump.h"
#include "mainwindow/VhEditorOpener.h"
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
#include "mainwindow/VhProgressSmoothing.h"
#include "mainwindow/VhShootoutPage.h"
#include "mainwindow/VhSlotChangeTracker.h"
#include "mainwindow/VhSlotRecords.h"
#include "mainwindow/VhTabRows.h"
#include "mainwindow/VhWindowLayout.h"
#include "mainwindow/VhWindowOverlays.h"
#include "mainwindow/VhWindowPageJobs.h"
#include "mainwindow/VhVerdictBoxView.h"
#include "mainwindow/VhWindowExports.h"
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
                        public juce::Timer,
                        public VhTabContext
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
    VhTabView& shownTab() const { return *tabViews[(size_t) vhTabIndex (currentTab)]; }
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
    bool measurementRunning() const override;

    // Callbacks the constructor wires.
    void onSlotsChanged();
    void onJobFinished (bool cancelled);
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
    /** Whether results of this slot index are drawn. */
    bool isSlotShown (int index) const override;
    int slotCount() const override;

    // -- Queries

    int slotTestType (int slot) const override;
    /** Any current list of the precision runs holds a result (decay, ESS, 2D and waveform do not count). */
    bool hasAnyResult() const;

    /** The chart's seek callback: starts playback at the time it is given. */
    std::function<void (double)> makeRebuildCallback();

    // -- Layout

    void resized() override;
    /** Shows or hides the parameter deck and lays out again (does not save). */
    void toggleParamDeck();
    /** The box of the window's button with that component ID, as laid out now. */
    juce::Rectangle<float> buttonBox (const juce::String& buttonId) const;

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
    // VhMainComponentRuns.cpp
    void startParamSweep (int slot, int parameter);
    // VhMainComponentOverlays.cpp
    void closeExplanation();
    void showAudioSettings();

    // -- Measurement runs and run glue
    /** Prepares every loaded slot at the window's rate and 512-sample blocks before a job or live
        analysis. A slot whose lock stays taken (a plug-in that has not returned from a block) is
        not waited for: false, after a toast naming it when sayWhenBusy. */
    bool prepareLoadedSlots (bool sayWhenBusy);
    bool prepareSlot (VhPluginSlot& slot, bool sayWhenBusy);
    /** The shown tab's precision measurement: refused with a toast when the tab cannot run, else
        the plug-ins are prepared and the tab's job starts on the measurement engine. */
    void startMeasurement() override;
    /** startMeasurement when no job runs and a slot is loaded. */
    void measureIfIdle() override;
    /** MEASURE, ENTER and the measure command: cancels a running job, else measures the tab. */
    void runPrimaryAction();
    /** The progress the MEASURE button and the progress card show, 0..1: the smoothed progress
        of the running job, 0 before its first step. */
    float shownProgress() const;
    /** A toast says why the tab cannot run now; true when it refused. */
    bool refuseMeasurement();
    /** Starts the shown tab's job; false when the engine
        refused it. */
    bool startTabJob (const VhRunContext& run);
    /** The end of every completion: the progress timer stops, the chart follows, all repaints. */
    void finishRun() override;
    void clearChartPointer() override;
    /** Live analysis stops where the shown view has no live mode and starts where it may. */
    void liveModeChanged() override { live->modeChanged(); }
    void chooseAudioFile (VhAudioFileKind kind, const juce::File& startFolder,
                          std::function<void (const juce::File&)> chosen) override;
    void inputChangedLive (bool liveView) override { live->inputChanged (liveView); }
    void viewChangedLive() override { live->viewChanged(); }

    // -- Main timer, progress and tips
    /** One step of the shown progress towards the engine's. */
    void stepProgress();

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

    /** Empties the list and fills it with the headline numbers of the shown tab: one group per
        shown result record (per run of one slot's records on FREQUENCY), in list order. */
    std::vector<VhMetricGroup>& collectMetrics (std::vector<VhMetricGroup>& groups) const;
    /** Empties the list and fills it with the shown tab's verdicts: the most severe one of each
        shown slot, slot A first, or on A vs B one comparison verdict (slot -1). */
    std::vector<VhSlotVerdict>& collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const;

    // -- Setting chips and pickers

    using Chip = VhChip;
    /** Every chip of the shown view, in order, with the rarely changed ones marked. */
    std::vector<Chip> allChips();
    void showChoicePicker (const juce::String& question, std::vector<ZuPopup::Choice> choices, int currentIndex,
                           std::function<void (int)> chosen) override;
    void showPresetMenu (const juce::String& question, const juce::String& explanation, const double* presets, int count,
                         double current, std::function<juce::String (double)> format, std::function<void (double)> set) override;
    void addHeatRangeChip (std::vector<Chip>& chips) override;
    /** Opens a filled picker at the open chip of the chip strip. */
    void openChipPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen) override;
    void afterChipChange (int followUps) override;

    // The chips every tab shows, and those of the tabs that still build theirs here.
    Chip rateChip();
    Chip channelChip() override;
    Chip chainsChip();
    void showChannelPicker();

    // -- Painting, strip, verdict box and explanation
    // VhMainComponentContent.cpp, VhMainComponentPainting.cpp, VhMainComponentExplanation.cpp
    /** Opens the explanation card of a readout and rings its markers on the chart. */
    void showExplanation (const VhExplainTarget& target);
    /** Opens the explanation of the shown tab's readout with that label (any letter case), or
        says on standard output that there is none. */
    void showPoseReadout (const juce::String& label);
    void wireActionBar();
    /** The rail and tab strip, and the chip strip: built, wired and added beneath the other children. */
    void wireNavigation();
    void layOutActionBar();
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
    // The tabs' file choosers, live analysis after an input change, listening, file drops
    // (VhMainComponentMaterial.cpp, VhListening, VhMainComponentDrops.cpp).
    /** SPACE, LISTEN: stops listening, or starts render playback or live monitoring. */
    void toggleListening() override { listen->toggle(); }
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    // software and stress findings (VhMainComponentFindings.cpp)
    /** The SOFTWARE or STRESS page of the shown tab: a card per shown slot's result. */
    VhFindingsContent findingsContent() const;

    // -- Help and tips
    /** The help of a setting chip, as the shown tab and view mean it. */
    VhHelpEntry chipHelp (const juce::String& chip) const;
    // tooltips (VhMainComponentTips.cpp)
    /** Offers the tip of the element under the pointer, as the hover state last recorded it. */
    void updateHoverHelp (juce::Point<float> pointer);

    // -- Window state for the self-test runners and the tests: what they read, and the changes
    //    they make without going through the pointer or a menu

    // Owned objects the runners and the tests drive.
    VhMeasurementEngine& measurementEngine() const noexcept override { return *engine; }
    VhLiveEngine& liveAnalysisEngine() const noexcept override { return live->engine(); }
    VhAuditionEngine& auditionPlayer() const noexcept override { return *auditionEngine; }
    VhSettings& settingsStore() const noexcept override { return *settings; }
    VhSlotManager& pluginSlots() const noexcept override { return *slotManager; }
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
    /** The smoothing behind the shown progress. */
    VhProgressSmoothing& progressSmoothing() noexcept { return progress; }
    /** The live magnitude view's y range between rebuilds. */
    VhStickyRange& liveMagnitudeRangeHold() noexcept override { return live->magnitudeRange(); }
    /** The update check, its banner and the about box. */
    VhUpdateOffer& updateOffer() const noexcept { return *updateOffering; }
    /** STORE, its menu and the stored curves on the chart. */
    VhCurveStore& curveStore() const noexcept { return *referenceCurves; }
    // Owned objects that exist only at times: null when absent.
    const VhAudioSettings* getAudioPanel() const noexcept { return audioPanel.get(); }
    const VhEditorOpener* getEditorOpener() const noexcept { return editorOpener.get(); }

    // View state.
    VhTab getCurrentTab() const noexcept { return currentTab; }
    bool isOverviewShown() const noexcept { return overviewShown; }
    bool isShootoutShown() const noexcept { return shootoutShown; }
    bool isDeckShown() const noexcept { return deckShown; }
    double getSampleRate() const noexcept override { return sampleRate; }
    int getChannelMode() const noexcept override { return channelMode; }
    double getHeatRangeDb() const noexcept override { return heatRangeDb; }
    int getHeatSlot() const noexcept { return heatSlot; }
    int getSelectedSlot() const noexcept override { return selectedSlot; }
    bool isAxisSnapOn() const noexcept { return axisSnap; }
    bool isLiveOn() const noexcept override { return live->isOn(); }
    const juce::String& getRunTitle() const noexcept { return runTitle; }

    // Layout as the last resized() left it.
    const VhWindowLayout& getLayout() const noexcept { return layout; }

    // -- Changes for the self-test runners and the tests: each sets its state alone, without
    //    what the user's way there also does (selectTab, showOverviewPage, a chip's picker, ...)

    /** Makes the tab the current one; the pages, live analysis and the saved state stay. */
    void setCurrentTab (VhTab tab) noexcept override { currentTab = tab; }
    void setOverviewShown (bool shown) noexcept { overviewShown = shown; }
    void setShootoutShown (bool shown) noexcept { shootoutShown = shown; }
    void setDeckShown (bool shown) noexcept { deckShown = shown; }
    void setSampleRate (double rate) noexcept { sampleRate = rate; }
    void setChannelMode (int mode) noexcept { channelMode = mode; }
    void setHeatRangeDb (double range) noexcept { heatRangeDb = range; }
    void setSelectedSlot (int slot) noexcept { selectedSlot = slot; }

private:
    // =====================================================================================
    // Data. The message thread owns all of it unless a comment says otherwise.

    const bool selfTest;
    VhDisplayEventPump displayEventPump; // keys and clicks the X library holds back reach the window

    // -- data: layout
    VhWindowLayout layout;

    // -- data: construction (in creation order where one depends on another)
    double heatRangeDb = 200.0;
    int heatSlot = -1;
    std::unique_ptr<VhHardwareInserts> hardware; // outboard gear in a slot, and its loop latency
    VhSlotChangeTracker slotChanges;
    bool axisSnap = true;
    std::unique_ptr<VhWindowPageJobs> pageJobHost; // the checkup, the shootout and their pages

    std::unique_ptr<VhSettings> settings;
    std::unique_ptr<VhSlotManager> slotManager;
    std::unique_ptr<VhUpdateOffer> updateOffering;
    std::unique_ptr<VhMeasurementEngine> engine;

    // -- data: the tabs, one object each, in tab order
    std::array<std::unique_ptr<VhTabView>, vhTabCount> tabViews;
    std::unique_ptr<VhCurveStore> referenceCurves;

    // -- data: view state (persisted under the "m." keys; defaults are the reset's values)
    VhTab currentTab = vhTabTable().front().tab; // "m.tab", its index in tab order
    bool overviewShown = true;        // "m.overview" (with shootoutShown when saved)
    bool shootoutShown = false;
    bool deckShown = false;           // "m.deck"
    double sampleRate = 48000.0;      // "m.sampleRate", every tab alike
    int channelMode = 0;              // "m.channel": 0 left, 1 right, 2 mid, 3 side, 4 stereo
    std::unique_ptr<VhLiveControl> live; // LIVE, its engine and its pace ("m.live.speed")
    // Not persisted.
    int selectedSlot = -1;            // the slot single-slot views show, -1 none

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
    juce::String runTitle;         // stage text of the running tab job
    VhProgressSmoothing progress;

    // -- data: painting
    std::unique_ptr<VhChartBadges> chartBadges; // LIVE and listening, over the chart page

    // -- data: pointer
    std::vector<std::unique_ptr<VhBarButton>> barButtons; // the action bar's and the header's buttons

    // -- data: pages
    // audio input, listening and drops
    VhAudioFileChoosers audioChoosers { *this };
    // Checkup and shootout: opens a plug-in's editor once a running render lets go of its slot.
    std::unique_ptr<VhEditorOpener> editorOpener;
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
    /** LIVE and the hardware insert, given what they need of the window. */
    void wireLive();
    /** The metrics strip, the verdict box and the findings page, in the order a pose searches them. */
    std::array<VhReadoutSurface*, 3> readoutSurfaces() const;
    void applyPose (const juce::String& pose);

    friend class VhWindowPageJobs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhMainComponent)
    JUCE_DECLARE_NON_COPYABLE (VhMainComponent)
};

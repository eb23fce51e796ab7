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
#include "charts/exports/VhExportHost.h"
#include "charts/exports/VhMethodologyLine.h"
#include "checkup/VhCheckupParams.h"
#include "core/VhIdlePump.h"
#include "core/VhMeasurementEngine.h"
#include "core/VhPluginScanner.h"
#include "core/VhProcessRunner.h"
#include "core/VhSettings.h"
#include "core/VhSlotManager.h"
#include "mainwindow/VhBarButton.h"
#include "mainwindow/VhChartBadges.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhDisplayEventPump.h"
#include "mainwindow/VhEditorOpener.h"
#include "mainwindow/VhExplainTarget.h"
#include "mainwindow/VhFindingRows.h"
#include "mainwindow/VhFindingsPage.h"
#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhMetricsStripView.h"
#include "mainwindow/VhNavigation.h"
#include "mainwindow/VhOverviewCard.h"
#include "mainwindow/VhOverviewPage.h"
#include "mainwindow/VhPageActionCodes.h"
#include "mainwindow/VhProgressSmoothing.h"
#include "mainwindow/VhSettingsSnapshot.h"
#include "mainwindow/VhShootoutPage.h"
#include "mainwindow/VhSettingsWatch.h"
#include "mainwindow/VhTabRows.h"
#include "mainwindow/VhWindowLayout.h"
#include "mainwindow/VhWindowOverlays.h"
#include "mainwindow/VhVerdictBoxView.h"
#include "panels/VhAudioSettings.h"
#include "panels/VhParamDeck.h"
#include "panels/VhSlotStrip.h"
#include "panels/VhUpdateBanner.h"
#include "panels/VhUpdateCheck.h"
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
    /** The object of one tab, by its class: tab<VhFrequencyTab>(). */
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
    bool exportEnabled() const;
    /** The shown tab's current view has a live mode. */
    bool viewRunsLive() const;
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

    /** True when the record (slot, plug-in name) no longer belongs to a loaded plug-in. */
    bool isStaleResult (int slot, const juce::String& pluginName) const;
    /** Drops the results of plug-ins no longer loaded (see the .cpp for which lists). */
    void dropStaleResults();
    /** Empties every current and held list, the stored curves and the snapshots; back to the
        overview page. A running job is left alone. */
    void clearAllResults();
    /** Re-keys the slots; a changed key re-detects the slot's type and resets its type plan. */
    void refreshSlotKeys();
    /** Whether results of this slot index are drawn. */
    bool isSlotShown (int index) const override;
    int slotCount() const override;
    juce::String slotPlanText (int index) const;

    /** Takes a finished checkup's plans over as the slots' current ones. */
    void promoteTypePlans (const std::array<VhTypePlan, 2>& plans);

    // -- View-state queries and settings snapshots

    int slotTestType (int slot) const override;
    void setSlotTestType (int slot, int type);
    /** Any current list of the precision runs holds a result (decay, ESS, 2D and waveform do not count). */
    bool hasAnyResult() const;
    /** Some slot's first plug-in exists and has an audio input. */
    bool anySlotTakesAudio() const;
    /** Some loaded slot's first member is missing or has no audio input. */
    bool anySlotIsInstrument() const;
    bool tabHasLiveView() const;
    /** Records, per slot, the first plug-in's settings under which the given tabs are measured. */
    void snapshotSlotParameters (const juce::StringArray& tabTitlesOfRun);
    /** The present settings of the slots with results filed under settings, one text. */
    juce::String presentSettingsOfMeasuredSlots() const;
    /** settingsChangedNote of the tab's results of the slot against its plug-in's present settings. */
    juce::String settingsChangedSince (int slot, const juce::String& tabTitle) const;

    // -- Result lookups

    /** Copies of the records whose slot holds the plug-in the record names. */
    template <typename Record>
    std::vector<Record> resultsOfLoadedSlots (const std::vector<Record>& list) const
    {
        std::vector<Record> kept;
        for (const auto& record : list)
            if (! isStaleResult (record.slot, record.pluginName))
                kept.push_back (record);
        return kept;
    }

    /** One line under a slot's overview column after a checkup; empty for General. */
    static juce::String testedAsSummary (const VhTypePlan& plan);
    /** The chart's seek callback: starts playback at the time it is given. */
    std::function<void (double)> makeRebuildCallback();

    // -- Layout

    void resized() override;
    /** Shows or hides the parameter deck and lays out again (does not save). */
    void toggleParamDeck();
    void layoutUpdateBanner();
    /** The box of the window's button with that component ID, as laid out now. */
    juce::Rectangle<float> buttonBox (const juce::String& buttonId) const;

    // -- Called by the parts above, built with their own areas (bodies in the area's file)

    // VhMainComponentLive.cpp
    void restartLive (bool reprepare);
    void maybeStartLive();
    /** LIVE's button and key: switches live analysis off, or on where the shown view streams live.
        Switched off that way, it stays off until switched on again. */
    void toggleLive();
    void resumeLiveAfterMeasure (bool allowed);
    // VhMainComponentTimer.cpp
    void timerCallback() override;
    // VhMainComponentServices.cpp
    /** Starts the update check (not in a self-test). */
    void startUpdateCheck();
    void onUpdateResult (VhUpdateCheck::Result result);
    // VhMainComponentChartFeed.cpp
    /** Builds the shown tab's chart again and hands the children their content (without a repaint). */
    void rebuildChart();
    // VhMainComponentContent.cpp
    /** Results, the shown tab or page, the loaded slots or a shown setting changed: the children
        get their content, worked out once, the layout follows it and the window repaints. */
    void contentChanged();
    // VhMainComponentChips.cpp
    void addHardwareInsert (VhPluginSlot& slot);
    // VhMainComponentPainting.cpp
    void paint (juce::Graphics& g) override;
    // VhMainComponentPointer.cpp
    void setHoverTip (const juce::String& tipId, const juce::String& text, const juce::String& detail,
                      juce::Rectangle<float> area, juce::Point<float> pointer, bool placeAbove);
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    // VhMainComponentPages.cpp
    void startCheckup (bool quick);
    void startPlayback (double seconds);
    /** The playback follower's tick: moves the chart's playhead while a render plays. */
    void followPlayback();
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
    void liveModeChanged() override;
    void chooseAudioFile (VhAudioFileKind kind, const juce::File& startFolder,
                          std::function<void (const juce::File&)> chosen) override;
    void inputChangedLive (bool liveView) override;
    void viewChangedLive() override;

    // -- Live analysis control
    /** Hands the shown page's settings to the live engine. */
    void syncLiveSettings();
    /** Restarts live analysis when it is on, else starts it where it may run; nothing in a self test. */
    void refreshLive();

    // -- Main timer, progress and tips
    /** One step of the shown progress towards the engine's. */
    void stepProgress();
    /** Moves the live engine's newest results of the shown tab into the current lists; true when
        the chart has something new. */
    bool pullLiveResults();

    // -- Main window services and screenshot hooks

    /** Asks the threads to come to rest (live off, listening stopped, a running job cancelled)
        without waiting; true once the live engine is idle and no job runs. */
    bool readyToQuit();
    /** Shows the overview page unless a page is up; streams live there outside the self-tests. */
    void showOverviewPage();
    /** Loads the plug-in file as slot's whole chain; false with the error text, "slot index out
        of range" for a slot that does not exist. */
    bool loadPluginIntoSlot (int slot, const juce::String& path, juce::String& error);
    /** Sets the playback start time and shows the chart's playhead there. */
    void setPlayheadSeconds (double seconds);
    bool keyPressed (const juce::KeyPress& key) override;
    /** A self-test that asks for live analysis gets it (the "live:" screenshot step); everything
        else of the self-test stays, the settings above all. */
    void allowLiveInSelfTest() noexcept { liveInSelfTest = true; }
    /** Live analysis no longer starts on its own in this self-test (one that runs keeps running). */
    void withdrawLiveInSelfTest() noexcept { liveInSelfTest = false; }
    /** Whether live analysis may start on its own: outside the self-tests, or once allowed. */
    bool liveMayStart() const noexcept { return ! selfTest || liveInSelfTest; }
    /** View > Run Checkup and the screenshot runner's "--checkup": cancels a running job, whatever
        it is, else starts the full checkup. */
    void runOrCancelCheckup();
    /** View > Run Shootout and the "shootout" screenshot step: the shootout, unless a job runs. */
    void shootoutIfIdle();

    // -- Chart feed and distortion charts


    // -- Metrics and verdicts

    /** Empties the list and fills it with the headline numbers of the shown tab: one group per
        shown result record (per run of one slot's records on FREQUENCY), in list order. */
    std::vector<VhMetricGroup>& collectMetrics (std::vector<VhMetricGroup>& groups) const;
    /** Empties the list and fills it with the shown tab's verdicts: the most severe one of each
        shown slot, slot A first, or on A vs B one comparison verdict (slot -1). */
    std::vector<VhSlotVerdict>& collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const;
    /** The YOUR AUDIO verdict of one render as the view on screen sums it up. */
    VhVerdict pitchSummary (const VhMaterialResult& result) const override;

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
    Chip speedChip();
    Chip chainsChip();
    void addHardwareLatencyChip (std::vector<Chip>& chips);
    void showChannelPicker();
    bool slotHasPlugin (int slot) const;

    // -- Painting, strip, verdict box and explanation
    // VhMainComponentPaint*.cpp, VhMainComponentVerdictBox.cpp, VhMainComponentExplanation.cpp
    /** Shows the page child, or the chart with its metrics strip and verdict box, gives the
        children their content (the page's, the readouts', the badges', the navigation's and the
        chips) and lays the window out again for it. */
    void handOutContent();
    /** The face of PARAMS and STORE. */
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
    /** After a page change: live analysis restarts when LIVE is on, else starts where allowed;
        nothing in a self-test that did not ask for live analysis. */
    void bringLiveInLine();


    // -- Pages, checkup and shootout
    // The tabs' file choosers and live analysis after an input change, listening, file drops
    // (VhMainComponentMaterial.cpp, VhMainComponentListening.cpp, VhMainComponentDrops.cpp).
    /** SPACE, LISTEN: stops listening, or starts render playback or live monitoring. */
    void toggleListening() override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    /** The first slot whose chain holds no plug-in, A first; -1 when both are loaded. */
    int freeSlotIndex() const;
    // software and stress findings (VhMainComponentFindings.cpp)
    /** The SOFTWARE or STRESS page of the shown tab: a card per shown slot's result. */
    VhFindingsContent findingsContent() const;
    // Overview and shootout pages (VhMainComponentOverview*.cpp, VhMainComponentShootout.cpp)
    /** The cards under slot 0 or 1's lane, from its last checkup's type plan and the current
        results, in display order; none for General or any other slot. */
    std::vector<VhOverviewCard> overviewCards (int slot) const;
    /** What the overview page shows: the home screen with nothing loaded, else a lane per loaded slot. */
    VhOverviewContent overviewContent() const;
    /** What the shootout page shows: A against B after a shootout. */
    VhShootoutContent shootoutContent() const;
    // Checkup and shootout runs, the overview's slot actions and links (VhMainComponentCheckup.cpp,
    // VhMainComponentShootout.cpp).
    /** What a checkup job measures with, copied at its start. */
    struct CheckupCaptures
    {
        VhCheckupParams params;
        std::array<int, 2> types { 0, 0 };
        bool quick = false;
    };
    /** What a shootout job measures with, copied at its start. */
    struct ShootoutCaptures
    {
        VhHarmonicsAnalyzer::Params tone;
        VhCurveAnalyzer::Params curve;
        VhChecksAnalyzer::Params checks;
        VhNullAnalyzer::Params null;
        juce::StringArray stageTexts; // DISTORTION, FREQUENCY, HONESTY, A vs B
    };
    /** Before a checkup or a shootout: live analysis and listening stop, the overlays close and
        the slots are prepared; false when a slot is busy (it said so in a toast). */
    bool readySlotsForPageJob();
    /** The settings a checkup and a shootout measure with alike: the checkup's at the window's
        rate, with the shown tone. */
    void setPageJobParams (VhHarmonicsAnalyzer::Params& tone, VhCurveAnalyzer::Params& curve,
                           VhChecksAnalyzer::Params& checks) const;
    /** The test type a checkup measures a slot as: its chosen type when its first plug-in takes
        audio (slots A and B), else General. */
    int checkupTypeOf (int slot) const;
    /** The checkup job on the measurement thread: every slot loaded at the start, by its type. */
    static void runCheckupJob (const VhRunContext& run, const CheckupCaptures& captures, VhJobRecords& records);
    /** The checkup's completion: its records become the current ones, the type plans too. */
    void finishCheckup (bool quick, VhJobRecords&& records);
    /** Measures A and B and then A against B, on the shootout page; refused with a toast without
        two effects. */
    void startShootout();
    static void runShootoutJob (const VhRunContext& run, const ShootoutCaptures& captures, VhJobRecords& records);
    void finishShootout (VhJobRecords&& records);
    /** An overview slot action: VhSlotAction::openPlugin opens the plug-in, a test type 0..8 picks
        it and re-checks, any other re-checks. */
    void runSlotAction (VhSlotAction action);
    /** A link of an overview result card: the tab and view that answer it. */
    void openOverviewLink (VhOverviewLink link);

    // -- Stored curves, exports, help and overlays
    /** The help of a setting chip, as the shown tab and view mean it. */
    VhHelpEntry chipHelp (const juce::String& chip) const;
    // stored curves
    /** A dimmed, thin copy of a chart trace to keep as a reference; on an "Hz" axis its label
        also names the rate it was measured at. */
    VhChartTrace makeStoredTrace (const VhChartTrace& source, const juce::String& prefix,
                                  const juce::String& xTitle) const;
    /** Copies the chart's own traces (not earlier stored ones) into a new set of the shown tab;
        measured replaces the tab's "MEASURED" set. True when a set was added. */
    bool storeTraces (bool measured);
    /** STORE without the menu: stores when the tab has a result and is not STRESS or SOFTWARE. */
    void holdReference();
    /** After a completed run whose view runs live, keeps the measured traces as "MEASURED". */
    void storeMeasuredTraces();
    /** The STORE button's menu of the shown tab's sets. */
    void showStoredMenu();
    /** Runs a stored-curves menu choice for a tab; a set index that no longer exists is ignored. */
    void applyStoredCurveAction (VhTab tab, int id);
    /** Renames a set of a tab; a blank name or a missing set changes nothing. */
    void renameStoredCurve (VhTab tab, int set, const juce::String& name);
    /** Appends the visible stored sets of the shown tab whose axes match the model's. */
    void addStoredCurves (VhChartModel& model) const;
    // tooltips (VhMainComponentTips.cpp)
    /** Offers the tip of the element under the pointer, as the hover state last recorded it. */
    void updateHoverHelp (juce::Point<float> pointer);
    // hardware insert, updates, about box and audio output (VhMainComponentServices.cpp)
    /** Shows the update banner once a result offers a version not dismissed before (or asked for). */
    void maybeShowUpdateBanner();
    /** Removes the banner on a later turn of the message loop. */
    void dismissUpdateBanner();
    /** The menu's "Check for Updates...": asks now, answers with the banner or a toast. */
    void checkForUpdatesNow();
    void showUpdateResult (VhUpdateCheck::Result result, const juce::String& version);
    void showAbout();
    /** Probes the loop of every slot holding the hardware insert on the measurement engine. */
    void measureHardwareLatency();
    /** The probe's completion: takes its values, reports a slot whose loop returned nothing. */
    void finishHardwareLatency (const std::array<int, 2>& measured);
    bool slotHoldsHardwareInsert (int slot) const;
    /** Turns the device's first stereo input pair on; an empty text on success. */
    juce::String openHardwareInputs();
    void switchLiveOffForHardware();
    /** Empties the slots holding the insert: it streams through the audition engine's device
        manager and must go before it. */
    void releaseHardwareInserts();
    // exports, the markdown report and the clipboard card (VhMainComponentExports.cpp)
    /** The EXPORT menu at the EXPORT box: the report for an AI chat, the shown tab's exports and
        the checkup card, each enabled by what the window holds now. */
    void showExportMenu();
    /** File > Export...: the EXPORT menu when some result exists, or a measuring tab has one. */
    void exportIfAnything();
    /** The markdown report of every tab for both slots. Where live results fill a list, the
        precision results held aside that still belong to the loaded plug-ins stand in. */
    juce::String buildAiReport() const;
    /** The report as text on the clipboard, and "COPIED" on the EXPORT button for a moment. */
    void copyAiReport();
    /** The shown tab as a 1920 x 1080 measurement card on the clipboard; nothing without a
        result. "COPIED" flashes only when the copy worked. */
    void copyChartToClipboard();
    /** Creates the exports folder when missing and shows it in the file manager. */
    void revealExportsFolder();
    juce::File exportsFolder() const;
    /** The display names of the slots that hold a plug-in, slot A first. */
    juce::StringArray loadedSlotNames() const;
    /** How the shown tab's numbers were measured, in one line. */
    juce::String methodologyLine() const;
    VhMethodologyInput methodologyInput() const;
    /** The card export of the shown tab as the chart view shows it (zoom applied). */
    void exportCard (VhCardShape shape, float scale);
    void exportScoreboardCard (float scale);
    /** The checkup card of every loaded slot from its current results. */
    void exportCheckupCard (float scale);
    /** The reveal video of the shown tab, encoded as a job on the measurement engine. */
    void exportVideo (VhCardShape shape);
    /** The shootout page's scoreboard: A and B from their current harmonics and response results,
        and A - B from a null test that worked. */
    void exportShootoutCard();
    /** The window as the exporters see it. */
    VhExportHost& exportHost();

    // -- Window state for the self-test runners and the tests: what they read, and the changes
    //    they make without going through the pointer or a menu

    // Owned objects the runners and the tests drive.
    VhMeasurementEngine& measurementEngine() const noexcept override { return *engine; }
    VhLiveEngine& liveAnalysisEngine() const noexcept override { return *liveEngine; }
    VhAuditionEngine& auditionPlayer() const noexcept override { return *auditionEngine; }
    VhSettings& settingsStore() const noexcept override { return *settings; }
    VhSlotManager& pluginSlots() const noexcept override { return *slotManager; }
    VhChartView& chart() const noexcept { return *chartView; }
    VhSlotStrip& slotStripPanel() const noexcept { return *slotStrip; }
    const VhParamDeck& parameterDeck() const noexcept { return *paramDeck; }
    VhIdlePump& idlePumpThread() const noexcept { return *idlePump; }
    /** The smoothing behind the shown progress. */
    VhProgressSmoothing& progressSmoothing() noexcept { return progress; }
    /** The live magnitude view's y range between rebuilds. */
    VhStickyRange& liveMagnitudeRangeHold() noexcept override { return liveMagnitudeRange; }
    // Owned objects that exist only at times: null when absent.
    const VhUpdateBanner* getUpdateBanner() const noexcept { return updateBanner.get(); }
    const VhUpdateCheck* getUpdateCheck() const noexcept { return updateCheck.get(); }
    const VhAudioSettings* getAudioPanel() const noexcept { return audioPanel.get(); }
    const VhEditorOpener* getEditorOpener() const noexcept { return editorOpener.get(); }

    // View state.
    VhTab getCurrentTab() const noexcept { return currentTab; }
    bool isOverviewShown() const noexcept { return overviewShown; }
    bool isShootoutShown() const noexcept { return shootoutShown; }
    bool isDeckShown() const noexcept { return deckShown; }
    double getSampleRate() const noexcept override { return sampleRate; }
    int getChannelMode() const noexcept override { return channelMode; }
    int getLiveSpeed() const noexcept { return liveSpeed; }
    double getHeatRangeDb() const noexcept override { return heatRangeDb; }
    int getHeatSlot() const noexcept { return heatSlot; }
    int getSelectedSlot() const noexcept override { return selectedSlot; }
    bool isAxisSnapOn() const noexcept { return axisSnap; }
    double getPlayheadSeconds() const noexcept { return playheadSeconds; }
    bool isLiveOn() const noexcept override { return liveOn; }
    bool isCheckupPending() const noexcept { return pendingCheckup; }
    bool wasLastCheckupQuick() const noexcept { return lastCheckupQuick; }
    const juce::String& getRunTitle() const noexcept { return runTitle; }
    const std::array<int, 2>& getHardwareLatency() const noexcept { return hardwareLatency; }

    // Per slot.
    const std::array<juce::String, 2>& getSlotKeys() const noexcept { return slotKeys; }
    const std::array<int, 2>& getSlotTypes() const noexcept { return slotTypes; }
    const std::array<bool, 2>& getSlotTypeSet() const noexcept { return slotTypeSet; }
    const std::array<VhTypePlan, 2>& getTypePlans() const noexcept { return typePlans; }
    const std::vector<std::vector<VhSettingsSnapshot>>& getSlotSettingsSnapshots() const noexcept
    {
        return slotSettingsSnapshots;
    }

    // Layout as the last resized() left it.
    const VhWindowLayout& getLayout() const noexcept { return layout; }

    // Updates and exports.
    const VhUpdateCheck::Result& getUpdateResult() const noexcept { return updateResult; }
    bool isUpdateForced() const noexcept { return updateForced; }
    const juce::String& getLastExportPath() const noexcept { return lastExportPath; }
    juce::uint32 getCopiedUntil() const noexcept { return copiedUntil; }
    juce::uint32 getReportCopiedUntil() const noexcept { return reportCopiedUntil; }
    const VhProcessRunner& getExportProcessRunner() const noexcept { return exportProcessRunner; }

    // -- Changes for the self-test runners and the tests: each sets its state alone, without
    //    what the user's way there also does (selectTab, showOverviewPage, a chip's picker, ...)

    /** Makes the tab the current one; the pages, live analysis and the saved state stay. */
    void setCurrentTab (VhTab tab) noexcept override { currentTab = tab; }
    void setOverviewShown (bool shown) noexcept { overviewShown = shown; }
    void setShootoutShown (bool shown) noexcept { shootoutShown = shown; }
    void setDeckShown (bool shown) noexcept { deckShown = shown; }
    void setSampleRate (double rate) noexcept { sampleRate = rate; }
    void setChannelMode (int mode) noexcept { channelMode = mode; }
    void setLiveSpeed (int speed) noexcept { liveSpeed = speed; }
    void setHeatRangeDb (double range) noexcept { heatRangeDb = range; }
    void setSelectedSlot (int slot) noexcept { selectedSlot = slot; }
    /** The LIVE flag alone: no engine starts or stops. */
    void setLiveOn (bool on) noexcept { liveOn = on; }
    /** The automatic checkup that waits for the slots to settle no longer waits. */
    void dropPendingCheckup() noexcept { pendingCheckup = false; }
    void setHardwareLatency (const std::array<int, 2>& samples) noexcept { hardwareLatency = samples; }
    /** Forgets the settings each slot's tabs were measured under. */
    void dropSettingsSnapshots()
    {
        for (auto& records : slotSettingsSnapshots)
            records.clear();
    }
    /** Whether a slot's test type counts as chosen (by the user or a checkup). */
    void setSlotTypeChosen (int slot, bool chosen) { slotTypeSet.at ((size_t) slot) = chosen; }
    /** The update banner goes at once and a later offer is judged as at start (not asked for). */
    void resetUpdateOffer()
    {
        updateBanner.reset();
        updateForced = false;
    }
    /** The program runner the clipboard copy and the file manager go through. */
    void setExportProcessRunner (VhProcessRunner runner) { exportProcessRunner = std::move (runner); }
    /** The file an export wrote last. */
    void noteExportWritten (const juce::File& file) { lastExportPath = file.getFullPathName(); }
    /** Millisecond counters until which EXPORT and the chart's copy show "COPIED". */
    void setCopiedDeadlines (juce::uint32 reportCopied, juce::uint32 chartCopied) noexcept
    {
        reportCopiedUntil = reportCopied;
        copiedUntil = chartCopied;
    }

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
    int hardwareOutputPair = 0, hardwareInputPair = 0;
    std::array<int, 2> hardwareLatency { -1, -1 };
    juce::String chainSignature;
    std::array<juce::String, 2> lastSlotIdentity; // what each slot renders through, at the last slot change
    bool axisSnap = true;
    std::array<bool, 2> lastEditorOpen { false, false };
    int loadedCount = 0;
    bool pendingCheckup = false;

    std::unique_ptr<VhSettings> settings;
    std::unique_ptr<VhSlotManager> slotManager;
    std::unique_ptr<VhUpdateBanner> updateBanner;
    VhUpdateCheck::Result updateResult;
    bool updateResultArrived = false, updateForced = false;
    std::unique_ptr<VhUpdateCheck> updateCheck;
    std::unique_ptr<VhMeasurementEngine> engine;

    // -- data: the tabs, one object each, in tab order
    std::array<std::unique_ptr<VhTabView>, vhTabCount> tabViews;

    // -- data: view state (persisted under the "m." keys; defaults are the reset's values)
    VhTab currentTab = VhTab::frequency; // "m.tab", its index in tab order
    bool overviewShown = true;        // "m.overview" (with shootoutShown when saved)
    bool shootoutShown = false;
    bool deckShown = false;           // "m.deck"
    double sampleRate = 48000.0;      // "m.sampleRate", every tab alike
    int channelMode = 0;              // "m.channel": 0 left, 1 right, 2 mid, 3 side, 4 stereo
    int liveSpeed = 2;                // "m.live.speed"
    // Not persisted.
    int selectedSlot = -1;            // the slot single-slot views show, -1 none

    // Per slot (0 A, 1 B).
    std::array<juce::String, 2> slotKeys;
    std::array<int, 2> slotTypes { 0, 0 };
    std::array<bool, 2> slotTypeSet { true, true };
    std::array<VhTypePlan, 2> typePlans;
    bool lastCheckupQuick = false;
    std::vector<std::vector<VhSettingsSnapshot>> slotSettingsSnapshots;
    // The records as they were before the running job filed its tabs: a cancelled job replaced no
    // result, so its tabs go back to the settings their results were measured at.
    std::optional<std::vector<std::vector<VhSettingsSnapshot>>> snapshotsBeforeJob;
    std::unique_ptr<VhSettingsWatch> settingsWatch;

    // -- data: construction, continued
    double playheadSeconds = 0.0;
    std::unique_ptr<juce::Timer> playbackFollower;
    std::unique_ptr<VhAuditionEngine> auditionEngine;
    std::unique_ptr<VhAudioSettings> audioPanel;
    std::unique_ptr<VhLiveEngine> liveEngine;
    bool liveOn = false;
    bool liveSwitchedOff = false; // the user switched LIVE off; nothing but LIVE itself starts it again
    std::unique_ptr<VhParamDeck> paramDeck;
    std::unique_ptr<VhIdlePump> idlePump;
    juce::String lastExportPath;
    juce::uint32 copiedUntil = 0;
    std::unique_ptr<VhPluginScanner> scanner;
    std::unique_ptr<VhSlotStrip> slotStrip;
    std::unique_ptr<VhChartView> chartView;
    std::unique_ptr<VhNavigation> navigation; // the rail and the tab strip
    std::unique_ptr<VhChipStrip> chipStrip;

    // -- data: runs
    juce::String runTitle;         // stage text of the running tab job
    VhProgressSmoothing progress;

    // -- data: live

    // -- data: painting
    std::unique_ptr<VhChartBadges> chartBadges; // LIVE and listening, over the chart page
    juce::uint32 reportCopiedUntil = 0;          // millisecond counter until which EXPORT shows "COPIED"

    // -- data: pointer
    std::vector<std::unique_ptr<VhBarButton>> barButtons; // the action bar's and the header's buttons

    // -- data: pages
    // audio input, listening and drops
    std::unique_ptr<juce::FileChooser> materialChooser, testSignalChooser;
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
    // exports: the window as the exporters see it (made on first use), and the program runner the
    // clipboard copy and the file manager go through (tests hand in their own)
    std::unique_ptr<VhExportHost> exportHostAdapter;
    VhProcessRunner exportProcessRunner = systemProcessRunner();

    // -- data: self-test, live magnitude view and metrics strip
    bool liveInSelfTest = false;
    /** The live magnitude view's y range between rebuilds; dropped when the axis snap flag is set. */
    VhStickyRange liveMagnitudeRange;

    /** Ends the worker threads before anything they touch goes; see the destructor. */
    void stopWorkerThreads();
    void wireChildren();
    /** The metrics strip, the verdict box and the findings page, in the order a pose searches them. */
    std::array<VhReadoutSurface*, 3> readoutSurfaces() const;
    void applyPose (const juce::String& pose);

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhMainComponent)
    JUCE_DECLARE_NON_COPYABLE (VhMainComponent)
};

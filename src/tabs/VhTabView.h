#pragma once

#include "charts/VhChartFeed.h"
#include "charts/VhTabModes.h"
#include "charts/VhTabs.h"
#include "signal/VhPlaybackSet.h"
#include "tabs/VhChip.h"
#include "tabs/VhListenPlan.h"
#include "tabs/VhSavedKeys.h"
#include "tabs/VhShownResult.h"
#include "tabs/VhStoredCurveSet.h"
#include "tabs/VhTabContext.h"

#include <functional>
#include <optional>
#include <vector>

struct VhChartModel;
struct VhCurveResult;
struct VhFindingsContent;
struct VhMethodologyInput;
struct VhMethodologySettings;
struct VhMetricGroup;
struct VhReportInput;
class VhReportCopies;
struct VhResultHead;
struct VhRunContext;
struct VhSlotVerdict;

/** Whether a record of (slot, plug-in name) no longer belongs to a loaded plug-in. */
using VhStaleTest = std::function<bool (int slot, const juce::String& pluginName)>;
/** The settings a slot's result was measured at, when they changed since; else empty. */
using VhChangedSince = std::function<juce::String (int slot)>;

/** One measuring tab of the window: what the window asks of the tab it shows. Each tab answers
    for its own views; the window keeps one of each, indexed by VhTab, and calls the shown one.
    A tab lives as long as its window and works on the window's message thread. */
class VhTabView
{
public:
    explicit VhTabView (VhTabContext& context) : host (context) {}
    virtual ~VhTabView() = default;

    /** Starts the tab's precision measurement on the window's engine, with copies of the settings
        taken now; false when the engine refused it or the tab has none. */
    virtual bool startTabJob (const VhRunContext& run) = 0;
    /** Adds the shown view's chart to the model; a tab that draws a page of its own adds nothing. */
    virtual void addChart (VhChartModel&) {}
    /** Appends the headline numbers of the shown view: one group per shown result record. */
    virtual void collectMetrics (std::vector<VhMetricGroup>&) const {}
    /** Appends the shown view's verdicts. */
    virtual void collectVerdicts (std::vector<VhSlotVerdict>&) const {}
    /** Whether the tab, in its current mode, has a result to show or export. */
    virtual bool hasCurrentResult() const = 0;
    /** Whether the tab holds a measured result of the kinds the text report lists, in any of its
        modes. */
    virtual bool hasPrecisionResult() const { return false; }
    /** Drops every current and held result; the results are measured ones again. */
    virtual void clearResults() = 0;
    /** Drops the results of plug-ins no longer loaded. */
    virtual void dropStaleResults (const VhStaleTest& isStale) = 0;
    /** The plug-in of a slot changed: drops the results that carry no plug-in name to check. */
    virtual void forgetSlot (int) {}
    /** Whether the shown view has a live mode. */
    virtual bool viewRunsLive() const { return false; }
    /** Whether the shown view's results come from live analysis, and so follow the plug-in's
        present settings. */
    virtual bool showsLiveResults() const { return false; }
    /** Whether live analysis starts on its own when the tab is shown. */
    virtual bool startsLiveWhenShown() const { return false; }
    /** Hands the shown view's settings to the live engine, or stops it where the view has no
        live mode. */
    virtual void syncLiveSettings();
    /** Moves the live engine's newest results of the view into the current lists; true when the
        chart has something new. */
    virtual bool pullLiveResults() { return false; }
    /** On the overview page: starts the live stream the overview draws from this tab's results;
        false where the overview draws none of them. */
    virtual bool startOverviewLive() { return false; }
    /** On the overview page: moves the live results the overview draws into the tab's lists; true
        when they changed. */
    virtual bool pullOverviewLive() { return false; }
    /** Appends the tab's own chips, in order, ahead of the chips every tab shows. */
    virtual void addChips (std::vector<VhChip>&) {}
    /** Whether the live SPEED chip ends the tab's chips. */
    virtual bool hasSpeedChip() const { return false; }
    /** Fills in the facts of the shown view's results that its methodology line names. */
    virtual void addMethodologyFacts (VhMethodologyInput&) const {}
    /** Fills in the tab's settings that a methodology line names (of every tab, shown or not). */
    virtual void addMethodologySettings (VhMethodologySettings&) const {}
    /** Points the record's lists of the tab's kinds at its current results, as measured or as
        live analysis left them. */
    virtual void addCurrentLists (VhReportInput&) const {}
    /** What the report reads of the tab beyond its current lists: where live results fill a list,
        the precision results held aside stand in, those of plug-ins still loaded (isStale); and
        what the tab works out of its results (the key). The copies live in copies. */
    virtual void addReportStandIns (VhReportInput&, VhReportCopies&, const VhStaleTest&) const {}
    /** The one measured result whose rate the RATE chip names, or null where the view shows no
        single result. */
    virtual const VhResultHead* shownSingleRun() const { return nullptr; }
    /** Whether MEASURE runs a precision measurement here; a tab that is live only has none. */
    virtual bool hasMeasurement() const { return true; }
    /** Whether choosing the tab starts live analysis even while LIVE is off (not once the user
        switched it off). */
    virtual bool startsLiveWhenChosen() const { return false; }
    /** The tab is being chosen: it may set its input and view up for what the slots hold. */
    virtual void aboutToBeChosen() {}
    /** The tab was restored as the shown one at start: it may pick the view it opens on. */
    virtual void restoredAsShown() {}
    /** After a completed run on a live view, whether the measured traces are kept as the
        "MEASURED" set; a tab that draws its measured results over its live view itself does not. */
    virtual bool keepsMeasuredTraces() const { return true; }
    /** Whether the tab offers LIVE in its shown view. */
    virtual bool offersLive() const { return false; }
    /** Whether a result is drawn on a page of the tab's own rather than on the chart, which has
        no traces to store. */
    virtual bool drawsOwnPage() const { return false; }
    /** Fills the page a tab that draws its own page shows: its cards and glossary. */
    virtual void fillFindingsPage (VhFindingsContent&, const VhChangedSince&) const {}
    /** The level a sweep of one parameter measures its curves at, for the tab that shows such
        sweeps; none for the others. */
    virtual std::optional<double> paramSweepLevelDb() const { return std::nullopt; }
    /** The curves of a parameter sweep take the place of the tab's current ones. */
    virtual void takeParamSweep (std::vector<VhCurveResult>&&) {}
    /** What a tab that renders an input through the plug-in renders (a file's name, a test
        signal); empty for a tab that sends test signals of its own. */
    virtual juce::String renderedInputName() const { return {}; }
    /** Set to play the user's own audio file while no file is there to play. */
    virtual bool awaitsAudioFile() const { return false; }
    /** Whether the chart shows before the tab has a result: a view that streams live does. */
    virtual bool chartShowsWithoutResult() const { return false; }
    /** Before MEASURE: asks the user for what the tab still lacks to measure (a file); true when
        it asked, and the measurement waits for the answer. */
    virtual bool askForMissingInput() { return false; }
    /** What SPACE and LISTEN start while the tab is shown; none where it plays A vs B's signal. */
    virtual std::optional<VhListenPlan> listenPlan() const { return std::nullopt; }
    /** Whether the tab's listenPlan is what SPACE and LISTEN start on a tab without one. */
    virtual bool listensForOtherTabs() const { return false; }
    /** What render playback plays: the tab's renders that hold audio; none without any. */
    virtual std::optional<VhPlaybackSet> renderPlayback() const { return std::nullopt; }
    /** The length of the tab's longest render that holds audio, in seconds; 0 without any. */
    virtual double renderPlaybackSeconds() const { return 0.0; }
    /** Fills in the tab's modes that the window reads while another tab may be shown. */
    virtual void addModes (VhTabModes&) const {}
    /** The tab strip's row of a YOUR AUDIO view was clicked while the tab is shown. */
    virtual void chooseAudioView (VhAudioView) {}

    /** Reads the tab's saved settings ("m.*") from the settings file: the keys of savedKeys(). */
    virtual void restoreSettings (const juce::PropertiesFile& file) { restoreSavedKeys (savedKeys(), file); }
    /** Writes the tab's saved settings into the settings file. */
    virtual void saveSettings (juce::PropertiesFile& file) { saveSavedKeys (savedKeys(), file); }
    /** Sets every measurement setting and view of the tab back to its default; the files the user
        chose stay. */
    virtual void resetSettings() {}
    /** Takes the user's own files and their tempo from the settings file: the window restores
        them everywhere but in a self test. */
    virtual void restoreUserFiles (const juce::PropertiesFile&) {}
    /** Takes an audio file dropped on the window; false when the tab takes no audio files. */
    virtual bool takeDroppedAudioFile (const juce::File&) { return false; }

    /** The sets of traces the user stored on this tab's chart, in the order stored. */
    const std::vector<VhStoredCurveSet> storedCurves() const { return storedSets; }
    /** The stored sets change: the user stored, hid, recoloured, renamed or deleted some. */
    void setStoredCurves (std::vector<VhStoredCurveSet> sets) { storedSets = std::move (sets); }
    /** Numbers a new "STORED n" set: one more than the last number given since the last clear. */
    int nextStoredCurveNumber() noexcept { return ++storedCurveCounter; }
    /** The last "STORED n" number given since the last clear, 0 for none. */
    int lastStoredCurveNumber() const noexcept { return storedCurveCounter; }
    /** Drops every stored set and starts the numbering again. */
    void clearStoredCurves() noexcept
    {
        storedSets.clear();
        storedCurveCounter = 0;
    }

protected:
    /** The settings the tab keeps in the settings file, one row a key. */
    virtual std::vector<VhSavedKey> savedKeys() { return {}; }

    /** The chart builders' view of the window: its rate and which slots are shown. */
    VhChartFeedContext chartFeed() const;

    VhTabContext& host;

private:
    std::vector<VhStoredCurveSet> storedSets;
    int storedCurveCounter = 0;

    JUCE_DECLARE_NON_COPYABLE (VhTabView)
};

#pragma once

#include "charts/VhTabs.h"
#include "mainwindow/VhChip.h"
#include "mainwindow/VhStoredCurveSet.h"

#include <vector>

class VhMainComponent;
class VhVerdictWindow;
struct VhChartFeedContext;
struct VhChartModel;
struct VhMethodologyInput;
struct VhMetricGroup;
struct VhRunContext;
struct VhSlotVerdict;

/** One measuring tab of the window: what the window asks of the tab it shows. Each tab answers
    for its own views; the window keeps one of each, indexed by VhTab, and calls the shown one.
    A tab lives as long as its window and works on the window's message thread. */
class VhTabView
{
public:
    explicit VhTabView (VhMainComponent& owner) : window (owner) {}
    virtual ~VhTabView() = default;

    /** Starts the tab's precision measurement on the window's engine, with copies of the settings
        taken now; false when the engine refused it or the tab has none. */
    virtual bool startTabJob (const VhRunContext& run) = 0;
    /** Adds the shown view's chart to the model; a tab that draws a page of its own adds nothing. */
    virtual void addChart (VhChartModel& model, const VhChartFeedContext& context) = 0;
    /** Appends the headline numbers of the shown view: one group per shown result record. */
    virtual void collectMetrics (std::vector<VhMetricGroup>& groups) const = 0;
    /** Appends the shown view's verdicts. */
    virtual void collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const = 0;
    /** Whether the tab, in its current mode, has a result to show or export. */
    virtual bool hasCurrentResult() const = 0;
    /** Whether the shown view has a live mode. */
    virtual bool viewRunsLive() const = 0;
    /** Whether live analysis starts on its own when the tab is shown. */
    virtual bool startsLiveWhenShown() const = 0;
    /** Hands the shown view's settings to the live engine, or stops it where the view has no
        live mode. */
    virtual void syncLiveSettings() = 0;
    /** Moves the live engine's newest results of the view into the current lists; true when the
        chart has something new. */
    virtual bool pullLiveResults() = 0;
    /** Appends the tab's own chips, in order, ahead of the chips every tab shows. */
    virtual void addChips (std::vector<VhChip>& chips) = 0;
    /** Whether the live SPEED chip ends the tab's chips. */
    virtual bool hasSpeedChip() const = 0;
    /** Fills in the facts of the shown view's results that its methodology line names. */
    virtual void addMethodologyFacts (VhMethodologyInput& in) const = 0;

    /** The sets of traces the user stored on this tab's chart, in the order stored. */
    std::vector<VhStoredCurveSet>& storedCurves() noexcept { return storedSets; }
    const std::vector<VhStoredCurveSet>& storedCurves() const noexcept { return storedSets; }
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
    VhMainComponent& window;

private:
    std::vector<VhStoredCurveSet> storedSets;
    int storedCurveCounter = 0;

    JUCE_DECLARE_NON_COPYABLE (VhTabView)
};

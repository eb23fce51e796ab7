#pragma once

#include "charts/VhChartModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VhTabContext;
class VhTabView;

/** STORE and its menu: the reference copies of the chart's traces the user keeps on a tab (the
    tab's storedCurves()), drawn over the tab's own traces wherever the chart's axes match theirs.
    What it stores is the shown tab's own chart as the window last built it (addTo), never an
    earlier stored copy. Message thread only; the window owns it. */
class VhCurveStore
{
public:
    /** What the store asks of the window that shows it. */
    struct Window
    {
        /** The parent of STORE's menu (its opener key is menuOpenerKey) and of the rename dialog. */
        juce::Component& component;
        std::function<VhTabView&()> shownTab;
        /** No page covers the chart. */
        std::function<bool()> chartShown;
        /** The chart and the window follow a change of the stored sets. */
        std::function<void()> redraw;
    };

    static constexpr int menuOpenerKey = 901;

    VhCurveStore (Window window, const VhTabContext& context);

    /** Appends the shown tab's visible stored sets whose axes match the model's, after keeping
        the model's own labelled traces as the ones a store copies. */
    void addTo (VhChartModel& model);
    /** A dimmed, thin copy of a chart trace to keep as a reference; on an "Hz" axis its label
        also names the rate it was measured at. */
    VhChartTrace makeStoredTrace (const VhChartTrace& source, const juce::String& prefix, const juce::String& xTitle) const;
    /** Copies the chart's own traces into a new set of the shown tab; measured replaces the tab's
        "MEASURED" set. True when a set was added. */
    bool storeTraces (bool measured);
    /** STORE without the menu: stores when the chart shows a result of the tab's own. */
    void holdReference();
    /** After a completed run whose view runs live, keeps the measured traces as "MEASURED". */
    void storeMeasuredTraces();
    /** The same with the chart the window builds next, in that build (addTo), so that the
        results and their measured copy show in one build. */
    void storeMeasuredTracesOfNextBuild() noexcept { measuredPending = true; }
    /** STORE's menu of the shown tab's sets, opened at the button's box. */
    void showMenu (juce::Rectangle<int> storeButton);
    /** Runs a menu choice on a tab's sets; a set index that no longer exists is ignored. */
    void applyMenuChoice (VhTabView& tab, int id);
    /** Renames a set of a tab; a blank name or a missing set changes nothing. */
    void renameSet (VhTabView& tab, int set, const juce::String& name);

private:
    void askForName (VhTabView& tab, int set);
    bool mayStoreMeasured() const;
    /** Adds a set of the kept own traces to the shown tab; false when there are none. */
    bool addSet (bool measured);

    Window window;
    const VhTabContext& context;
    // The shown tab's own chart as last built: its labelled traces and its axis titles.
    std::vector<VhChartTrace> ownTraces;
    juce::String ownXTitle, ownYTitle;
    bool measuredPending = false; // the next addTo keeps its own traces as "MEASURED"

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhCurveStore)
    JUCE_DECLARE_NON_COPYABLE (VhCurveStore)
};

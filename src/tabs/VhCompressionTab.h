#pragma once

#include "analyzers/VhDynamicsAnalyzer.h"
#include "signal/VhDynamicsResult.h"
#include "tabs/VhTabView.h"

#include <vector>

/** COMPRESSION: the transfer curve and the attack and release test. */
class VhCompressionTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::compression;

    /** What the chart shows; saved as "m.dyn.scopeView", true for the attack and release test. */
    enum class View
    {
        transfer = 0,
        attackRelease = 1
    };

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    bool hasPrecisionResult() const override { return ! currentDynamics.empty(); }
    void clearResults() override;
    void dropStaleResults (const VhStaleTest& isStale) override;
    void addMethodologySettings (VhMethodologySettings& settings) const override;
    void addCurrentLists (VhReportInput& lists) const override;
    void addReportStandIns (VhReportInput& input, VhReportCopies& copies, const VhStaleTest& isStale) const override;
    bool viewRunsLive() const override;
    bool showsLiveResults() const override;
    bool startsLiveWhenShown() const override;
    void syncLiveSettings() override;
    bool pullLiveResults() override;
    void addChips (std::vector<VhChip>& chips) override;
    bool hasSpeedChip() const override;
    void addMethodologyFacts (VhMethodologyInput& in) const override;
    bool offersLive() const override { return true; }

    /** Measured results take the place of the current ones, live ones included. */
    void takeMeasured (std::vector<VhDynamicsResult> records);
    /** Live results take the place of the current ones; the measured ones are held aside the
        first time. False when there were none. */
    bool takeLive (std::vector<VhDynamicsResult> records);
    /** Writes the attack/release burst schedule of an A/R preset (1 classic, 2 fast, 3 slow, else auto). */
    void applyArPreset (int preset);

    // -- The tab's state (message thread). The view fields are saved under "m.dyn.*".

    /** The transfer and attack and release settings; "m.dyn.settle", "m.dyn.autoBurst",
        "m.dyn.burst" and "m.dyn.sidechain" live in them. */
    const VhDynamicsAnalyzer::Params dynamicsParams() const { return testSettings; }
    void setDynamicsParams (const VhDynamicsAnalyzer::Params& params) { testSettings = params; }
    /** "m.dyn.scopeView". */
    View dynamicsView() const noexcept { return view; }
    /** Sets the view as it would be restored: no chip or live mode follows yet. */
    void setDynamicsView (View shown) noexcept { view = shown; }

    /** The current results: the last measured ones, or live ones once they have arrived. */
    const std::vector<VhDynamicsResult> dynamicsResults() const { return currentDynamics; }
    /** The current results are live ones. */
    bool dynamicsLive() const noexcept { return dynamicsAreLive; }
    /** The measured results the live ones displaced. */
    const std::vector<VhDynamicsResult> heldDynamicsResults() const { return heldDynamics; }

    void resetSettings() override;
    /** COMPRESSION opens on its transfer view. */
    void restoredAsShown() override { view = View::transfer; }

private:
    std::vector<VhSavedKey> savedKeys() override;
    /** VIEW, SETTLE, BURST, SIDECHAIN, RAMP, DETECT and A/R. */
    void addTestChips (std::vector<VhChip>& chips);
    /** Switches between the transfer curve and the attack/release test. */
    void setView (View shown);
    void showBurstPicker();
    void showArPicker();

    VhDynamicsAnalyzer::Params testSettings;
    int arPreset = 0;
    View view = View::transfer;
    std::vector<VhDynamicsResult> currentDynamics;
    bool dynamicsAreLive = false;
    std::vector<VhDynamicsResult> heldDynamics;
};

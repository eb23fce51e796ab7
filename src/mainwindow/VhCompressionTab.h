#pragma once

#include "analyzers/VhDynamicsAnalyzer.h"
#include "mainwindow/VhTabView.h"
#include "signal/VhDynamicsResult.h"

#include <vector>

/** COMPRESSION: the transfer curve and the attack and release test. */
class VhCompressionTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::compression;

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model, const VhChartFeedContext& context) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (const VhVerdictWindow& verdictWindow, std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    bool viewRunsLive() const override;
    bool startsLiveWhenShown() const override;
    void syncLiveSettings() override;
    bool pullLiveResults() override;
    void addChips (std::vector<VhChip>& chips) override;
    bool hasSpeedChip() const override;
    void addMethodologyFacts (VhMethodologyInput& in) const override;

    // -- The tab's state (message thread). The view fields are saved under "m.dyn.*".

    /** The transfer and attack and release settings; "m.dyn.settle", "m.dyn.autoBurst",
        "m.dyn.burst" and "m.dyn.sidechain" live in them. */
    VhDynamicsAnalyzer::Params& dynamicsParams() noexcept { return testSettings; }
    const VhDynamicsAnalyzer::Params& dynamicsParams() const noexcept { return testSettings; }
    /** "m.dyn.scopeView": the attack and release test is shown instead of the transfer curve. */
    bool& dynScopeView() noexcept { return scopeView; }
    bool dynScopeView() const noexcept { return scopeView; }

    /** The current results: the last measured ones, or live ones once they have arrived. */
    std::vector<VhDynamicsResult>& dynamicsResults() noexcept { return currentDynamics; }
    const std::vector<VhDynamicsResult>& dynamicsResults() const noexcept { return currentDynamics; }
    /** The current results are live ones. */
    bool& dynamicsLive() noexcept { return dynamicsAreLive; }
    bool dynamicsLive() const noexcept { return dynamicsAreLive; }
    /** The measured results the live ones displaced. */
    std::vector<VhDynamicsResult>& heldDynamicsResults() noexcept { return heldDynamics; }
    const std::vector<VhDynamicsResult>& heldDynamicsResults() const noexcept { return heldDynamics; }

private:
    VhDynamicsAnalyzer::Params testSettings;
    bool scopeView = false;
    std::vector<VhDynamicsResult> currentDynamics;
    bool dynamicsAreLive = false;
    std::vector<VhDynamicsResult> heldDynamics;
};

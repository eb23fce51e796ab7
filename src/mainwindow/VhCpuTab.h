/*
 * Declares the tab that measures plug-in load: it holds the settings for a run and the list of
 * results that the chart, metrics and verdicts are drawn from. Both are handed out by reference,
 * so a caller changes the tab's own state directly.
 */
#pragma once

#include "analyzers/VhPerfAnalyzer.h"
#include "mainwindow/VhTabView.h"
#include "signal/VhPerfResult.h"

#include <vector>

/** CPU: what the plug-in costs at several buffer sizes. */
class VhCpuTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::cpu;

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

    // -- The tab's state (message thread).

    VhPerfAnalyzer::Params& perfParams() noexcept { return loadSettings; }
    const VhPerfAnalyzer::Params& perfParams() const noexcept { return loadSettings; }
    /** The current results. */
    std::vector<VhPerfResult>& perfResults() noexcept { return currentLoads; }
    const std::vector<VhPerfResult>& perfResults() const noexcept { return currentLoads; }

private:
    // Sample rate and channel mode in here are not what a run uses: startTabJob overwrites both in
    // its copy with the window's values.
    VhPerfAnalyzer::Params loadSettings;
    // Empty until results are put in through perfResults(), and hasCurrentResult() then answers
    // false.
    std::vector<VhPerfResult> currentLoads;
};

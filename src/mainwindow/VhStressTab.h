/*
 * Declares the tab that runs the stress tests, holding both their settings and their results. The
 * window addresses it through the VhTabView interface, while settings and results are reached
 * through accessors that return references, so changes made through them take effect directly.
 * Changed settings apply from the next job on, because startTabJob copies them.
 */
#pragma once

#include "analyzers/VhStressAnalyzer.h"
#include "mainwindow/VhTabView.h"
#include "signal/VhStressResult.h"

#include <vector>

/** STRESS: the stress tests, drawn as a page of their own. */
class VhStressTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::stress;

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

    VhStressAnalyzer::Params& stressParams() noexcept { return stressSettings; }
    const VhStressAnalyzer::Params& stressParams() const noexcept { return stressSettings; }
    /** The current results. */
    std::vector<VhStressResult>& stressResults() noexcept { return currentStressRuns; }
    const std::vector<VhStressResult>& stressResults() const noexcept { return currentStressRuns; }

private:
    // The sampleRate in here is not what a job uses; startTabJob overwrites it in its copy with
    // the window's.
    VhStressAnalyzer::Params stressSettings;
    // Starts empty; hasCurrentResult is true once it holds at least one record.
    std::vector<VhStressResult> currentStressRuns;
};

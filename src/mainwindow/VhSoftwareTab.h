/*
 * Declares the tab that runs the software tests and holds their results. It fills in the interface
 * through which the window addresses the tab it shows, and inherits the constructor that ties it
 * to that window. The result list is handed out by reference, so it can be replaced in place from
 * outside.
 */
#pragma once

#include "mainwindow/VhTabView.h"
#include "verdicts/VhSoftwareResult.h"

#include <vector>

/** SOFTWARE: the software tests, drawn as a page of their own. */
class VhSoftwareTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::software;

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

    /** The current results. */
    std::vector<VhSoftwareResult>& softwareResults() noexcept { return currentTestRuns; }
    const std::vector<VhSoftwareResult>& softwareResults() const noexcept { return currentTestRuns; }

private:
    // Starts empty, and being empty is what makes hasCurrentResult answer false.
    std::vector<VhSoftwareResult> currentTestRuns;
};

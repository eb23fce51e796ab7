#pragma once

#include "analyzers/VhChecksAnalyzer.h"
#include "signal/VhChecksResult.h"
#include "tabs/VhTabView.h"

#include <vector>

/** HONESTY: latency, bypass, DC offset and the output of silence. */
class VhHonestyTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::honesty;

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    bool hasPrecisionResult() const override { return ! currentChecks.empty(); }
    void clearResults() override;
    void dropStaleResults (const VhStaleTest& isStale) override;
    void addCurrentLists (VhReportInput& lists) const override;
    void addChips (std::vector<VhChip>& chips) override;
    void addMethodologyFacts (VhMethodologyInput& in) const override;

    void resetSettings() override;

    /** Measured results take the place of the current ones. */
    void takeMeasured (std::vector<VhChecksResult> records);

    // -- The tab's state (message thread).

    const VhChecksAnalyzer::Params checksParams() const { return checkSettings; }
    /** The current results. */
    const std::vector<VhChecksResult> checksResults() const { return currentChecks; }

private:
    VhChecksAnalyzer::Params checkSettings;
    std::vector<VhChecksResult> currentChecks;
};

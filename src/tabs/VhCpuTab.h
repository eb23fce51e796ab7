#pragma once

#include "analyzers/VhPerfAnalyzer.h"
#include "signal/VhPerfResult.h"
#include "tabs/VhTabView.h"

#include <vector>

/** CPU: what the plug-in costs at several buffer sizes. */
class VhCpuTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::cpu;

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    bool hasPrecisionResult() const override { return ! currentLoads.empty(); }
    void clearResults() override;
    void dropStaleResults (const VhStaleTest& isStale) override;
    void addMethodologySettings (VhMethodologySettings& settings) const override;
    void addCurrentLists (VhReportInput& lists) const override;

    void resetSettings() override;

    /** Measured results take the place of the current ones. */
    void takeMeasured (std::vector<VhPerfResult> records);

    // -- The tab's state (message thread).

    /** The current results. */
    const std::vector<VhPerfResult> perfResults() const { return currentLoads; }

private:
    VhPerfAnalyzer::Params loadSettings;
    std::vector<VhPerfResult> currentLoads;
};

#pragma once

#include "analyzers/VhStressAnalyzer.h"
#include "signal/VhStressResult.h"
#include "tabs/VhTabView.h"

#include <vector>

/** STRESS: the stress tests, drawn as a page of their own. */
class VhStressTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::stress;

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    bool hasCurrentResult() const override;
    bool hasPrecisionResult() const override { return ! currentStressRuns.empty(); }
    void clearResults() override;
    void dropStaleResults (const VhStaleTest& isStale) override;
    void addCurrentLists (VhReportInput& lists) const override;
    bool drawsOwnPage() const override { return true; }
    void fillFindingsPage (VhFindingsContent& content, const VhChangedSince& changedSince) const override;

    void resetSettings() override;

    /** Measured results take the place of the current ones. */
    void takeMeasured (std::vector<VhStressResult> records);

    // -- The tab's state (message thread).

    const VhStressAnalyzer::Params stressParams() const { return stressSettings; }
    /** The current results. */
    const std::vector<VhStressResult> stressResults() const { return currentStressRuns; }

private:
    VhStressAnalyzer::Params stressSettings;
    std::vector<VhStressResult> currentStressRuns;
};

#pragma once

#include "tabs/VhTabView.h"
#include "verdicts/VhSoftwareResult.h"

#include <vector>

/** SOFTWARE: the software tests, drawn as a page of their own. */
class VhSoftwareTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::software;

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    bool hasCurrentResult() const override;
    bool hasPrecisionResult() const override { return ! currentTestRuns.empty(); }
    void clearResults() override;
    void dropStaleResults (const VhStaleTest& isStale) override;
    void addCurrentLists (VhReportInput& lists) const override;
    bool drawsOwnPage() const override { return true; }
    void fillFindingsPage (VhFindingsContent& content, const VhChangedSince& changedSince) const override;

    /** Measured results take the place of the current ones. */
    void takeMeasured (std::vector<VhSoftwareResult> records);

    // -- The tab's state (message thread).

    /** The current results. */
    const std::vector<VhSoftwareResult> softwareResults() const { return currentTestRuns; }

private:
    std::vector<VhSoftwareResult> currentTestRuns;
};

#pragma once

#include "analyzers/VhNullAnalyzer.h"
#include "signal/VhNullResult.h"
#include "tabs/VhTabView.h"

#include <vector>

/** A vs B: the null test of slot A against slot B. */
class VhAbTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::ab;

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    bool hasPrecisionResult() const override { return ! currentNulls.empty(); }
    void clearResults() override;
    /** The null result compares the two plug-ins loaded now, or it goes as a whole. */
    void dropStaleResults (const VhStaleTest& isStale) override;
    void addCurrentLists (VhReportInput& lists) const override;
    void addReportStandIns (VhReportInput& input, VhReportCopies& copies, const VhStaleTest& isStale) const override;
    bool viewRunsLive() const override;
    bool startsLiveWhenShown() const override;
    void syncLiveSettings() override;
    bool pullLiveResults() override;
    void addChips (std::vector<VhChip>& chips) override;
    bool hasSpeedChip() const override;
    void addMethodologyFacts (VhMethodologyInput& in) const override;
    bool offersLive() const override { return true; }
    std::optional<VhListenPlan> listenPlan() const override;
    bool listensForOtherTabs() const override { return true; }

    /** Measured results take the place of the current ones, live ones included. */
    void takeMeasured (std::vector<VhNullResult> records);

    // -- The tab's state (message thread).

    /** The null test's settings; "m.null.file" is their file, which survives a reset. */
    const VhNullAnalyzer::Params nullParams() const { return nullSettings; }
    void setNullParams (const VhNullAnalyzer::Params& params) { nullSettings = params; }

    /** The current results: the last measured ones, or live ones once they have arrived. */
    const std::vector<VhNullResult> nullResults() const { return currentNulls; }

    void restoreSettings (const juce::PropertiesFile& file) override;
    void saveSettings (juce::PropertiesFile& file) override;
    void resetSettings() override;

private:
    /** SIGNAL's picker: pink noise, the chosen file, or a new file from the chooser. */
    void showSignalPicker();

    VhNullAnalyzer::Params nullSettings;
    std::vector<VhNullResult> currentNulls;
    bool nullsAreLive = false;
    std::vector<VhNullResult> heldNulls;
};

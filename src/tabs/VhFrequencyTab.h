#pragma once

#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhDecayAnalyzer.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "tabs/VhTabView.h"

#include <vector>

/** FREQUENCY: the frequency response and its phase, group delay and decay views. */
class VhFrequencyTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::frequency;

    using View = VhFrequencyView;

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    bool hasPrecisionResult() const override { return ! curves.empty(); }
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
    bool startOverviewLive() override;
    bool pullOverviewLive() override { return pullLiveResults(); }
    void addChips (std::vector<VhChip>& chips) override;
    bool hasSpeedChip() const override;
    void addMethodologyFacts (VhMethodologyInput& in) const override;
    bool offersLive() const override { return true; }
    const VhResultHead* shownSingleRun() const override;

    /** Measured results take the place of the current ones; measured curves take the place of live ones. */
    void takeMeasured (std::vector<VhCurveResult> records);
    std::optional<double> paramSweepLevelDb() const override { return sweepSettings.levelDb; }
    void takeParamSweep (std::vector<VhCurveResult>&& records) override { takeMeasured (std::move (records)); }
    void takeMeasured (std::vector<VhDecayResult> records);
    /** Live results take the place of the current ones; the measured ones are held aside the
        first time. False when there were none. */
    bool takeLive (std::vector<VhCurveResult> records);

    // -- The tab's state (message thread). The view fields are saved under "m.curve.*".

    /** The sweep settings; "m.curve.level" is their level. */
    const VhCurveAnalyzer::Params curveParams() const { return sweepSettings; }
    void setCurveParams (const VhCurveAnalyzer::Params& params) { sweepSettings = params; }
    /** "m.curve.view". */
    View curveView() const noexcept { return view; }
    void setCurveView (View shown) noexcept { view = shown; }
    /** "m.curve.multi": the sweep runs at four levels. */
    bool curveMulti() const noexcept { return multiLevel; }
    void setCurveMulti (bool atFourLevels) noexcept { multiLevel = atFourLevels; }
    /** The decay view draws the waterfall (not saved). */
    bool decayWaterfall() const noexcept { return waterfall; }
    void setDecayWaterfall (bool drawn) noexcept { waterfall = drawn; }

    /** The current curves: the last measured ones, or live ones once live curves have arrived. */
    const std::vector<VhCurveResult> curveResults() const { return curves; }
    const std::vector<VhDecayResult> decayResults() const { return decays; }
    /** The current curves are live ones. */
    bool curveLive() const noexcept { return curvesAreLive; }
    /** The measured curves the live ones displaced. */
    const std::vector<VhCurveResult> heldCurveResults() const { return heldCurves; }
    /** The last measured curves, whether live ones are shown or not. */
    const std::vector<VhCurveResult> measuredCurveResults() const { return curvesAreLive ? heldCurves : curves; }

    void resetSettings() override;

private:
    std::vector<VhSavedKey> savedKeys() override;
    /** The single-sweep response on screen, or null: its chips name the level it played at. */
    const VhCurveResult* shownSingleSweep() const;
    /** MODE, LEVEL and VIEW, and the decay view's TAIL and DISPLAY. */
    void addSweepChips (std::vector<VhChip>& chips);

    VhCurveAnalyzer::Params sweepSettings;
    VhDecayAnalyzer::Params decaySettings;
    View view = View::magnitude;
    bool multiLevel = false;
    bool waterfall = false;
    std::vector<VhCurveResult> curves;
    std::vector<VhDecayResult> decays;
    bool curvesAreLive = false;
    std::vector<VhCurveResult> heldCurves;
};

#pragma once

#include "mainwindow/VhTabView.h"
#include "signal/VhWaveformResult.h"

#include <vector>

/** WAVEFORM: the live scope of a test tone going in and coming out. */
class VhWaveformTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::waveform;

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

    // -- The tab's state (message thread); none of it is saved.

    /** The scope's test signal, 0 sine. */
    int& waveShape() noexcept { return shape; }
    int waveShape() const noexcept { return shape; }
    /** The scope draws output against input. */
    bool& waveshaperView() noexcept { return shaperView; }
    bool waveshaperView() const noexcept { return shaperView; }
    /** How far the scope shifts the output against the input, in samples. */
    int& waveDelaySamples() noexcept { return delaySamples; }
    int waveDelaySamples() const noexcept { return delaySamples; }

    /** The results the live scope last gave. */
    std::vector<VhWaveformResult>& waveformResults() noexcept { return currentScopes; }
    const std::vector<VhWaveformResult>& waveformResults() const noexcept { return currentScopes; }

private:
    int shape = 0;
    bool shaperView = false;
    int delaySamples = 0;
    std::vector<VhWaveformResult> currentScopes;
};

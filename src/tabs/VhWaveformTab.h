#pragma once

#include "signal/VhWaveformResult.h"
#include "tabs/VhTabView.h"

class VhDistortionTab;

#include <vector>

/** WAVEFORM: the live scope of a test tone going in and coming out. */
class VhWaveformTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::waveform;

    using Shape = VhScopeShape;

    /** How the scope draws: against time, or output against input (which always plays a sine). */
    enum class View
    {
        time = 0,
        waveshaper = 1
    };

    /** The scope plays DISTORTION's test tone, and shows its FREQ and LEVEL chips. */
    VhWaveformTab (VhTabContext& context, VhDistortionTab& toneTab) : VhTabView (context), tone (toneTab) {}

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    void clearResults() override;
    void dropStaleResults (const VhStaleTest& isStale) override;
    void addMethodologySettings (VhMethodologySettings& settings) const override;
    bool viewRunsLive() const override;
    bool showsLiveResults() const override;
    bool startsLiveWhenShown() const override;
    bool startsLiveWhenChosen() const override { return true; }
    void syncLiveSettings() override;
    bool pullLiveResults() override;
    /** The live scope's newest results take the place of the current ones. */
    void takeLive (std::vector<VhWaveformResult> scopes) { currentScopes = std::move (scopes); }
    void addChips (std::vector<VhChip>& chips) override;
    bool hasSpeedChip() const override;
    bool hasMeasurement() const override { return false; }
    bool offersLive() const override { return true; }

    void resetSettings() override;

    // -- The tab's state (message thread); none of it is saved.

    /** The scope's test signal. */
    Shape waveShape() const noexcept { return shape; }
    void setWaveShape (Shape played) noexcept { shape = played; }
    View waveView() const noexcept { return view; }
    void setWaveView (View shown) noexcept { view = shown; }
    /** The wave the scope plays in the shown view. */
    Shape playedShape() const noexcept { return view == View::waveshaper ? Shape::sine : shape; }
    /** How far the scope shifts the output against the input, in samples. */
    int waveDelaySamples() const noexcept { return delaySamples; }
    void setWaveDelaySamples (int samples) noexcept { delaySamples = samples; }

    /** The results the live scope last gave. */
    const std::vector<VhWaveformResult> waveformResults() const { return currentScopes; }

private:
    /** WAVE, VIEW and DELAY. */
    void addScopeChips (std::vector<VhChip>& chips);

    VhDistortionTab& tone;
    Shape shape = Shape::sine;
    View view = View::time;
    int delaySamples = 0;
    std::vector<VhWaveformResult> currentScopes;
};

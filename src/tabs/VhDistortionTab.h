#pragma once

#include "analyzers/VhHarmonicsAnalyzer.h"
#include "charts/VhTabModes.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhSweepResponse.h"
#include "signal/VhSweepResult.h"
#include "signal/VhThdSweepResult.h"
#include "tabs/VhTabView.h"

#include <vector>

/** DISTORTION: the single tone, the THD sweeps, intermodulation, the exponential sweep and the 2-D map. */
class VhDistortionTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::distortion;

    using Kind = VhDistortionKind;

    using SpectrumView = VhToneSpectrumView;

    /** The kinds that sweep THD, against frequency or against level. */
    static constexpr bool isThdSweep (Kind k) noexcept { return k == Kind::thdAgainstFrequency || k == Kind::thdAgainstLevel; }
    /** The two-tone intermodulation kinds, SMPTE and CCIF. */
    static constexpr bool isIntermodulation (Kind k) noexcept { return k == Kind::imdSmpte || k == Kind::imdCcif; }

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    bool hasPrecisionResult() const override { return ! tones.empty() || ! thdSweeps.empty() || ! intermodulation.empty(); }
    void clearResults() override;
    void dropStaleResults (const VhStaleTest& isStale) override;
    void addMethodologySettings (VhMethodologySettings& settings) const override;
    void addCurrentLists (VhReportInput& lists) const override;
    void addReportStandIns (VhReportInput& input, VhReportCopies& copies, const VhStaleTest& isStale) const override;
    void forgetSlot (int slot) override;
    bool viewRunsLive() const override;
    bool showsLiveResults() const override;
    bool startsLiveWhenShown() const override;
    void syncLiveSettings() override;
    bool pullLiveResults() override;
    void addChips (std::vector<VhChip>& chips) override;
    bool hasSpeedChip() const override;
    void addMethodologyFacts (VhMethodologyInput& in) const override;
    bool offersLive() const override { return true; }
    const VhResultHead* shownSingleRun() const override;
    void addModes (VhTabModes& modes) const override { modes.distortionKind = shownKind; }

    /** Measured results take the place of the current ones (the THD sweeps and intermodulation
        merge by kind, keeping the other kind's). */
    void takeMeasured (std::vector<VhHarmonicsResult> records);
    void takeMeasured (std::vector<VhThdSweepResult> records);
    void takeMeasured (std::vector<VhImdResult> records);
    void takeMeasured (std::vector<VhImpulseResult> records);
    void takeMeasured (std::vector<VhSweepResult> records);
    /** Live results take the place of the current ones; the measured ones are held aside the
        first time. False when there were none. */
    bool takeLive (std::vector<VhHarmonicsResult> records);

    /** FREQ and LEVEL of the test tone, which WAVEFORM plays too; on DISTORTION they name the tone
        of the single-tone result on screen and are locked where the kind sweeps them. */
    void addToneChips (std::vector<VhChip>& chips, bool onThisTab);
    /** The test tone's frequency as the chips print it. */
    juce::String toneFrequencyText() const;
    /** The measurement kind's name, as its MODE chip prints it. */
    juce::String kindName() const;

    // -- The tab's state (message thread). The view fields are saved under "m.harm.*".

    /** The test tone, which WAVEFORM plays too; "m.harm.freq", "m.harm.level" and "m.harm.prec64". */
    const VhHarmonicsAnalyzer::Params harmonicsParams() const { return toneSettings; }
    void setHarmonicsParams (const VhHarmonicsAnalyzer::Params& params) { toneSettings = params; }
    /** The 2-D map's sweep. */
    const VhSweepParams sweepParams() const { return mapSettings; }
    /** "m.harm.mode". */
    Kind kind() const noexcept { return shownKind; }
    void setKind (Kind shown) noexcept { shownKind = shown; }
    /** "m.harm.specView". */
    SpectrumView spectrumView() const noexcept { return spectrumDrawing; }
    void setSpectrumView (SpectrumView drawing) noexcept { spectrumDrawing = drawing; }
    /** "m.harm.thdView": the THD sweeps draw a line per harmonic. */
    bool harmThdView() const noexcept { return harmonicLines; }
    void setHarmThdView (bool lines) noexcept { harmonicLines = lines; }
    /** The exponential sweep draws its kernels, scaled at the test level (neither saved). */
    bool essKernelView() const noexcept { return sweepKernels; }
    void setEssKernelView (bool kernels) noexcept { sweepKernels = kernels; }
    bool essScaleAtLevel() const noexcept { return kernelsAtLevel; }

    /** The current single-tone results: the last measured ones, or live ones once they have arrived. */
    const std::vector<VhHarmonicsResult> harmonicsResults() const { return tones; }
    const std::vector<VhThdSweepResult> thdSweepResults() const { return thdSweeps; }
    const std::vector<VhImdResult> imdResults() const { return intermodulation; }
    const std::vector<VhImpulseResult> essResults() const { return sweeps; }
    const std::vector<VhSweepResult> sweepResults() const { return maps; }
    /** The current single-tone results are live ones. */
    bool harmonicsLive() const noexcept { return tonesAreLive; }
    /** The measured single-tone results the live ones displaced. */
    const std::vector<VhHarmonicsResult> heldHarmonicsResults() const { return heldTones; }

    void resetSettings() override;

private:
    std::vector<VhSavedKey> savedKeys() override;
    /** The single-tone result on screen, or null. */
    const VhHarmonicsResult* shownSingleTone() const;
    /** MODE and the chips of the shown kind. */
    void addKindChips (std::vector<VhChip>& chips);
    void showKindPicker();
    VhChip precisionChip();

    VhHarmonicsAnalyzer::Params toneSettings;
    VhSweepParams mapSettings;
    Kind shownKind = Kind::singleTone;
    SpectrumView spectrumDrawing = SpectrumView::spectrum;
    bool harmonicLines = false;
    bool sweepKernels = false;
    bool kernelsAtLevel = false;
    std::vector<VhHarmonicsResult> tones;
    std::vector<VhThdSweepResult> thdSweeps;
    std::vector<VhImdResult> intermodulation;
    std::vector<VhImpulseResult> sweeps;
    std::vector<VhSweepResult> maps;
    bool tonesAreLive = false;
    std::vector<VhHarmonicsResult> heldTones;
};

#pragma once

#include "analyzers/VhMaterialRender.h"
#include "mainwindow/VhTabView.h"
#include "signal/VhMaterialResult.h"

#include <vector>

/** YOUR AUDIO: the user's file or a test input rendered through the plug-in. */
class VhYourAudioTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::yourAudio;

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

    // -- The tab's state (message thread). The view fields are saved under "m.material.*".

    /** The render settings: "m.material.length" is their length; the file and the tempo are the
        user's own and survive a reset. */
    VhMaterialRender::Params& materialParams() noexcept { return renderSettings; }
    const VhMaterialRender::Params& materialParams() const noexcept { return renderSettings; }
    /** "m.material.view": 0 before / after, 1 overlaid, 2 what it added, 3 tone change, 4 pitch,
        5 spectrum. */
    int& materialView() noexcept { return view; }
    int materialView() const noexcept { return view; }
    /** "m.material.signal": 0 the user's file, 1 pink noise, 2 white noise, 3 resonances. */
    int& materialSignal() noexcept { return signal; }
    int materialSignal() const noexcept { return signal; }
    /** The key of the pitch view, saved as "m.material.key": its tonic, its mode (0 major,
        1 minor, 2 chromatic) and whether it is read from the audio instead. */
    int& keyTonic() noexcept { return tonic; }
    int keyTonic() const noexcept { return tonic; }
    int& keyMode() noexcept { return scale; }
    int keyMode() const noexcept { return scale; }
    bool& keyAuto() noexcept { return keyFromAudio; }
    bool keyAuto() const noexcept { return keyFromAudio; }

    /** The current renders. */
    std::vector<VhMaterialResult>& renderResults() noexcept { return currentRenders; }
    const std::vector<VhMaterialResult>& renderResults() const noexcept { return currentRenders; }

private:
    VhMaterialRender::Params renderSettings;
    int view = 0;
    int signal = 0;
    int tonic = 0;
    int scale = 2;
    bool keyFromAudio = true;
    std::vector<VhMaterialResult> currentRenders;
};

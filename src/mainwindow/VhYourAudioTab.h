#pragma once

#include "analyzers/VhMaterialRender.h"
#include "signal/VhKey.h"
#include "signal/VhMaterialResult.h"
#include "tabs/VhTabView.h"

#include <vector>

class VhMainComponent;

/** YOUR AUDIO: the user's file or a test input rendered through the plug-in. */
class VhYourAudioTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::yourAudio;

    /** What the chart shows; saved as "m.material.view", its number. */
    enum class View
    {
        beforeAfter = 0,
        overlaid = 1,
        whatItAdded = 2,
        toneChange = 3,
        pitch = 4,
        spectrum = 5
    };

    /** What goes in: the user's file or a test input the program makes; saved as
        "m.material.signal", its number, which is also the render's source number. */
    enum class Signal
    {
        yourFile = 0,
        pinkNoise = 1,
        whiteNoise = 2,
        resonances = 3
    };

    /** The scale of the key the pitch view reads in; its number is the key's mode (VhKey). */
    enum class KeyScale
    {
        major = 0,
        minor = 1,
        chromatic = 2
    };

    explicit VhYourAudioTab (VhMainComponent& owner);

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    bool viewRunsLive() const override;
    bool startsLiveWhenShown() const override;
    void syncLiveSettings() override;
    bool pullLiveResults() override;
    void addChips (std::vector<VhChip>& chips) override;
    void addMethodologyFacts (VhMethodologyInput& in) const override;
    bool offersLive() const override { return view == View::spectrum; }

    void restoreSettings (const juce::PropertiesFile& file) override;
    void saveSettings (juce::PropertiesFile& file) override;
    void resetSettings() override;

    /** Measured results take the place of the current ones. */
    void takeMeasured (std::vector<VhMaterialResult> records);

    // -- The tab's state (message thread). The view fields are saved under "m.material.*".

    /** The render settings: "m.material.length" is their length; the file and the tempo are the
        user's own and survive a reset. */
    VhMaterialRender::Params& materialParams() noexcept { return renderSettings; }
    const VhMaterialRender::Params& materialParams() const noexcept { return renderSettings; }
    /** "m.material.view". */
    View& materialView() noexcept { return view; }
    View materialView() const noexcept { return view; }
    /** "m.material.signal". */
    Signal& materialSignal() noexcept { return signal; }
    Signal materialSignal() const noexcept { return signal; }
    /** The key of the pitch view, saved as "m.material.key": its tonic, its scale and whether it
        is read from the audio instead. */
    int& keyTonic() noexcept { return tonic; }
    int keyTonic() const noexcept { return tonic; }
    KeyScale& keyScale() noexcept { return scale; }
    KeyScale keyScale() const noexcept { return scale; }
    bool& keyAuto() noexcept { return keyFromAudio; }
    bool keyAuto() const noexcept { return keyFromAudio; }
    /** The key the user picked, whether or not it is read from the audio instead. */
    VhKey pickedKey() const noexcept { return { tonic, (int) scale, false }; }

    /** The current renders. */
    std::vector<VhMaterialResult>& renderResults() noexcept { return currentRenders; }
    const std::vector<VhMaterialResult>& renderResults() const noexcept { return currentRenders; }

    /** A slot's name on the live spectrum: its letter and plug-in, empty for a slot not shown. */
    juce::String liveTraceLabel (int slot) const;

private:
    std::vector<VhSavedKey> savedKeys() override;
    /** The live spectrum, with what each finished render cut drawn faint over it. */
    void addLiveTraces (VhChartModel& model);

    VhMainComponent& window;
    VhMaterialRender::Params renderSettings;
    View view = View::beforeAfter;
    Signal signal = Signal::yourFile;
    int tonic = 0;
    KeyScale scale = KeyScale::chromatic;
    bool keyFromAudio = true;
    std::vector<VhMaterialResult> currentRenders;
};

#pragma once

#include "analyzers/VhMaterialRender.h"
#include "charts/VhTabModes.h"
#include "signal/VhKey.h"
#include "signal/VhMaterialResult.h"
#include "tabs/VhTabView.h"
#include "verdicts/VhMeasuredAt.h"

#include <vector>

/** YOUR AUDIO: the user's file or a test input rendered through the plug-in. */
class VhYourAudioTab final : public VhTabView
{
public:
    static constexpr VhTab id = VhTab::yourAudio;

    using View = VhAudioView;
    using Signal = VhAudioSignal;

    /** The scale of the key the pitch view reads in; its number is the key's mode (VhKey). */
    enum class KeyScale
    {
        major = 0,
        minor = 1,
        chromatic = 2
    };

    using VhTabView::VhTabView;

    bool startTabJob (const VhRunContext& run) override;
    void addChart (VhChartModel& model) override;
    void collectMetrics (std::vector<VhMetricGroup>& groups) const override;
    void collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const override;
    bool hasCurrentResult() const override;
    bool hasPrecisionResult() const override { return ! currentRenders.empty(); }
    void clearResults() override;
    void dropStaleResults (const VhStaleTest& isStale) override;
    void addMethodologySettings (VhMethodologySettings& settings) const override;
    void addCurrentLists (VhReportInput& lists) const override;
    void addReportStandIns (VhReportInput& input, VhReportCopies& copies, const VhStaleTest& isStale) const override;
    bool viewRunsLive() const override;
    bool startsLiveWhenShown() const override;
    void syncLiveSettings() override;
    bool pullLiveResults() override;
    void addChips (std::vector<VhChip>& chips) override;
    void addMethodologyFacts (VhMethodologyInput& in) const override;
    bool offersLive() const override { return view == View::spectrum; }
    bool chartShowsWithoutResult() const override { return streamsLive(); }
    /** The live spectrum draws each finished render's cut itself. */
    bool keepsMeasuredTraces() const override { return false; }
    std::optional<VhListenPlan> listenPlan() const override;
    std::optional<VhPlaybackSet> renderPlayback() const override;
    double renderPlaybackSeconds() const override;
    bool askForMissingInput() override;
    juce::String renderedInputName() const override;
    bool awaitsAudioFile() const override;
    void aboutToBeChosen() override;
    void addModes (VhTabModes& modes) const override;
    /** Switches the view, measuring when the new view needs what the renders lack. */
    void chooseAudioView (VhAudioView shown) override;

    void restoreSettings (const juce::PropertiesFile& file) override;
    void saveSettings (juce::PropertiesFile& file) override;
    void resetSettings() override;
    void restoreUserFiles (const juce::PropertiesFile& file) override;
    bool takeDroppedAudioFile (const juce::File& file) override;

    /** Measured results take the place of the current ones. */
    void takeMeasured (std::vector<VhMaterialResult> records);

    // -- What goes in, and the view

    /** Makes this the shown tab with the given input; measures when asked, a slot is loaded and
        the input can play (a test input, or an existing file). */
    void setSignal (Signal source, bool measure);
    /** Takes an existing audio file as the input (remembered with its folder in the settings) and
        makes this the shown tab; anything else is ignored. */
    void setFile (const juce::File& file, bool measure);
    /** The file chooser for the input, at chooserFolder(); a picked file is taken and measured. */
    void chooseFile();
    /** Where the chooser starts: "material.dir" when it is a folder, else the music folder. */
    juce::File chooserFolder() const;
    /** Whether the input file is set and exists. */
    bool hasExistingFile() const;

    // -- The key the pitch view reads in

    /** The manual key, or the automatic reading. */
    VhKey readingKey() const;
    /** The key read from the first render with audio; C chromatic, marked automatic, without one. */
    VhKey autoKeyReading() const;
    bool hasKeyReading() const;
    /** "m.material.key": -1 when automatic, else mode x 12 + tonic. */
    int keyCode() const;

    /** A render carries audio to play and read: no error, its input and output kept. */
    static bool renderHasAudio (const VhMaterialResult& render);
    /** One render's verdict as the shown view sums it up. */
    VhVerdict pitchSummary (const VhMaterialResult& result) const;
    /** The spectrum view streams live: its chart shows before any render. */
    bool streamsLive() const;

    // -- The tab's state (message thread). The view fields are saved under "m.material.*".

    /** The render settings: "m.material.length" is their length; the file and the tempo are the
        user's own and survive a reset. */
    const VhMaterialRender::Params materialParams() const { return renderSettings; }
    void setMaterialParams (const VhMaterialRender::Params& params) { renderSettings = params; }
    /** "m.material.view". */
    View materialView() const noexcept { return view; }
    /** Sets the view as it would be restored: nothing is measured for it yet. */
    void setMaterialView (View shown) noexcept { view = shown; }
    /** "m.material.signal". */
    Signal materialSignal() const noexcept { return signal; }
    /** Sets the input as it would be restored: nothing is measured for it yet. */
    void setMaterialSignal (Signal source) noexcept { signal = source; }
    /** The key the user picked for the pitch view, whether or not it is read from the audio
        instead (readingKey, keyCode). */
    VhKey pickedKey() const noexcept { return { tonic, (int) scale, false }; }

    /** The current renders. */
    const std::vector<VhMaterialResult> renderResults() const { return currentRenders; }

    /** A slot's name on the live spectrum: its letter and plug-in, empty for a slot not shown. */
    juce::String liveTraceLabel (int slot) const;

private:
    std::vector<VhSavedKey> savedKeys() override;
    /** The live spectrum, with what each finished render cut drawn faint over it. */
    void addLiveTraces (VhChartModel& model);
    /** INPUT, TEMPO, KEY (pitch view), LENGTH (your file) and LISTEN. */
    void addInputChips (std::vector<VhChip>& chips);
    void showInputPicker();
    void showKeyPicker();
    /** What the chips show goes in next, with the length the next render reads of the file that
        render read (it alone tells the file's length). */
    VhInputConditions inputShownFor (const VhMaterialResult& render) const;
    VhMaterialRender::Params renderSettings;
    View view = View::beforeAfter;
    Signal signal = Signal::yourFile;
    int tonic = 0;
    KeyScale scale = KeyScale::chromatic;
    bool keyFromAudio = true;
    std::vector<VhMaterialResult> currentRenders;
};

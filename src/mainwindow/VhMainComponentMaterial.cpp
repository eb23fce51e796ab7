#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhAudioChoosers.h"

namespace
{
bool isExistingFile (const juce::File& file)
{
    return file != juce::File() && file.existsAsFile();
}
} // namespace

void VhMainComponent::setMaterialSignal (VhYourAudioTab::Signal source, bool measure)
{
    const bool testInput = source != VhYourAudioTab::Signal::yourFile;
    yourAudioTab().materialSignal() = source;
    yourAudioTab().materialParams().source = (int) source;
    yourAudioTab().renderResults().clear();
    if (testInput)
    {
        auditionEngine->stop();
        yourAudioTab().materialView() = VhYourAudioTab::View::spectrum;
    }
    currentTab = VhTab::yourAudio;
    saveMainState();
    chartView->clearPointerState();

    if (! selfTest && ! shootoutShown)
    {
        if (liveOn)
            restartLive (true);
        else
            maybeStartLive();
    }
    rebuildChart();
    repaint();

    if (measure && ! measurementRunning() && slotManager->loadedSlotCount() > 0
        && (testInput || isExistingFile (yourAudioTab().materialParams().file)))
        startMeasurement();
}

void VhMainComponent::setMaterialFile (const juce::File& file, bool measure)
{
    if (! isExistingFile (file))
        return;

    yourAudioTab().materialParams().file = file;
    auto& stored = *settings->file;
    stored.setValue ("material.file", file.getFullPathName());
    stored.setValue ("material.dir", file.getParentDirectory().getFullPathName());
    settings->saveNowIfNeeded();

    yourAudioTab().renderResults().clear();
    yourAudioTab().materialSignal() = VhYourAudioTab::Signal::yourFile;
    yourAudioTab().materialParams().source = (int) VhYourAudioTab::Signal::yourFile;
    currentTab = VhTab::yourAudio;

    if (yourAudioTab().materialView() != VhYourAudioTab::View::spectrum)
    {
        // Live analysis of a file view would fight the render for the plug-ins.
        restartLive (false);
    }
    else if (! selfTest)
    {
        if (liveOn)
            restartLive (true);
        else
            maybeStartLive();
    }

    chartView->clearPointerState();
    rebuildChart();
    repaint();

    if (measure && slotManager->loadedSlotCount() > 0 && ! measurementRunning())
        startMeasurement();
}

juce::File VhMainComponent::materialChooserFolder() const
{
    const auto stored = settings->file->getValue ("material.dir");
    if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
        return juce::File (stored);
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
}

void VhMainComponent::chooseMaterialFile()
{
    materialChooser = chooseRenderAudioFile (materialChooserFolder());
    juce::Component::SafePointer<VhMainComponent> safe (this);
    materialChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [safe] (const juce::FileChooser& chooser) {
                                      if (safe != nullptr)
                                          safe->materialFileChosen (chooser.getResult());
                                  });
}

void VhMainComponent::materialFileChosen (const juce::File& file)
{
    if (file.getFullPathName().isNotEmpty())
        setMaterialFile (file, true);
}

void VhMainComponent::showInputPicker()
{
    const bool hasFile = isExistingFile (yourAudioTab().materialParams().file);
    std::vector<ZuPopup::Choice> choices {
        { 0, "YOUR FILE", hasFile ? yourAudioTab().materialParams().file.getFileName()
                                  : juce::String ("pick a loop, a mix, a vocal - or drop one on the window") },
        { 0, "PINK NOISE", "equal energy per octave, like most music - a fair, full-range test" },
        { 0, "WHITE NOISE", "equal energy per Hz: much more top end, it pushes the highs" },
        { 0, "RESONANCES", "pink noise with resonances planted at known places - scored, for resonance suppressors" },
    };
    if (hasFile)
        choices.push_back ({ 0, "ANOTHER FILE...", "pick a different audio file" });

    // The first rows are the inputs in their saved order; "ANOTHER FILE..." follows them.
    using Signal = VhYourAudioTab::Signal;
    static constexpr Signal rowSignals[] = { Signal::yourFile, Signal::pinkNoise, Signal::whiteNoise, Signal::resonances };
    constexpr int anotherFileRow = (int) std::size (rowSignals);
    showChoicePicker ("WHAT GOES IN", std::move (choices), (int) yourAudioTab().materialSignal(), [this] (int index) {
        if (index < 0 || index > anotherFileRow)
            return;
        if (index < anotherFileRow)
        {
            const auto chosen = rowSignals[index];
            if (chosen != Signal::yourFile || isExistingFile (yourAudioTab().materialParams().file))
            {
                setMaterialSignal (chosen, true);
                return;
            }
        }
        if (yourAudioTab().materialSignal() != Signal::yourFile)
            setMaterialSignal (Signal::yourFile, false);
        chooseMaterialFile();
    });
}

void VhMainComponent::showKeyPicker()
{
    std::vector<ZuPopup::Choice> choices;
    choices.push_back ({ 0, "AUTO",
                         hasKeyReading() ? "read from the singer: " + keyName (autoKeyReading())
                                         : juce::String ("read from the singer once rendered") });
    for (int mode = 0; mode < 2; ++mode)
        for (int tonic = 0; tonic < 12; ++tonic)
            choices.push_back ({ 0, noteName (tonic) + (mode == 0 ? " MAJOR" : " MINOR"), {} });
    choices.push_back ({ 0, "CHROMATIC", "every note counts as a note of the key" });

    // Rows: AUTO, the twelve major keys, the twelve minor ones, CHROMATIC.
    using KeyScale = VhYourAudioTab::KeyScale;
    const auto& tab = yourAudioTab();
    const int current = tab.keyAuto()                          ? 0
                        : tab.keyScale() == KeyScale::chromatic ? 25
                                                                : tab.keyTonic() + 12 * (tab.keyScale() == KeyScale::minor ? 1 : 0) + 1;
    showChoicePicker ("WHAT KEY THE NOTES ARE READ IN", std::move (choices), current, [this] (int index) {
        if (index < 0 || index > 25)
            return;
        yourAudioTab().keyAuto() = index == 0;
        if (index >= 1 && index <= 24)
        {
            yourAudioTab().keyScale() = index <= 12 ? KeyScale::major : KeyScale::minor;
            yourAudioTab().keyTonic() = (index - 1) % 12;
        }
        else if (index == 25)
        {
            yourAudioTab().keyScale() = KeyScale::chromatic;
        }
        saveMainState();
        rebuildChart();
        repaint();
    });
}

bool VhMainComponent::renderHasAudio (const VhMaterialResult& render)
{
    return render.error.isEmpty() && ! render.dryLeft.empty() && ! render.wetLeft.empty();
}

VhKey VhMainComponent::currentMaterialKey() const
{
    if (yourAudioTab().keyAuto())
        return autoKeyReading();
    return yourAudioTab().pickedKey();
}

VhKey VhMainComponent::autoKeyReading() const
{
    for (const auto& render : yourAudioTab().renderResults())
        if (renderHasAudio (render))
            return detectKey (render.dryPitch);
    return { 0, 2, true };
}

bool VhMainComponent::hasKeyReading() const
{
    for (const auto& render : yourAudioTab().renderResults())
        if (renderHasAudio (render))
            return true;
    return false;
}

bool VhMainComponent::keyMatters() const
{
    if (yourAudioTab().materialView() == VhYourAudioTab::View::pitch)
        return true;
    for (int slot = 0; slot < 2; ++slot)
        if (const auto* s = slotManager->getSlot (slot); s != nullptr && s->memberCount() > 0 && slotTestType (slot) == 8)
            return true;
    return false;
}

void VhMainComponent::loadMaterialForTest (const juce::String& path, std::optional<VhYourAudioTab::View> view)
{
    if (view.has_value())
        yourAudioTab().materialView() = *view;
    if (juce::File::isAbsolutePath (path))
        setMaterialFile (juce::File (path), false);
    selectTab (VhTab::yourAudio);
}

void VhMainComponent::showNullSignalPicker()
{
    const bool hasFile = isExistingFile (abTab().nullParams().file);
    ZuPopup::Picker picker;
    picker.title = "WHAT PLAYS THROUGH BOTH";
    ZuPopup::Choice pink (1, "PINK NOISE", "steady, every frequency at once");
    pink.current = ! hasFile;
    picker.choices.push_back (std::move (pink));
    if (hasFile)
    {
        ZuPopup::Choice yours (3, "YOUR FILE", abTab().nullParams().file.getFileName());
        yours.current = true;
        picker.choices.push_back (std::move (yours));
    }
    ZuPopup::Choice choose (2, "CHOOSE A FILE...", "a loop or a mix - real program material");
    choose.isAction = true;
    picker.choices.push_back (std::move (choose));

    openChipPicker (std::move (picker), [this] (int id) {
        if (id == 1)
        {
            abTab().nullParams().file = juce::File();
            afterChipChange (followLive);
        }
        else if (id == 2)
        {
            testSignalChooser = chooseTestSignalFile (VhPluginScanner::defaultBrowseFolder (*settings));
            juce::Component::SafePointer<VhMainComponent> safe (this);
            testSignalChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                            [safe] (const juce::FileChooser& chooser) {
                                                if (safe != nullptr)
                                                    safe->nullSignalChosen (chooser.getResult());
                                            });
        }
    });
}

void VhMainComponent::nullSignalChosen (const juce::File& file)
{
    if (file.getFullPathName().isNotEmpty())
        abTab().nullParams().file = file;
    afterChipChange (followLive);
}

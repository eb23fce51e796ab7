#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhAudioChoosers.h"

namespace
{
bool isExistingFile (const juce::File& file)
{
    return file != juce::File() && file.existsAsFile();
}
} // namespace

void VhMainComponent::setMaterialSignal (int source, bool measure)
{
    yourAudioTab().materialSignal() = source;
    yourAudioTab().materialParams().source = source;
    yourAudioTab().renderResults().clear();
    if (source != 0)
    {
        auditionEngine->stop();
        yourAudioTab().materialView() = 5;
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
        && (source != 0 || isExistingFile (yourAudioTab().materialParams().file)))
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
    yourAudioTab().materialSignal() = 0;
    yourAudioTab().materialParams().source = 0;
    currentTab = VhTab::yourAudio;

    if (yourAudioTab().materialView() != 5)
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

    showChoicePicker ("WHAT GOES IN", std::move (choices), yourAudioTab().materialSignal(), [this] (int index) {
        if (index >= 1 && index <= 3)
        {
            setMaterialSignal (index, true);
            return;
        }
        if (index == 0 && isExistingFile (yourAudioTab().materialParams().file))
        {
            setMaterialSignal (0, true);
            return;
        }
        if (index != 0 && index != 4)
            return;
        if (yourAudioTab().materialSignal() != 0)
            setMaterialSignal (0, false);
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

    const int current = yourAudioTab().keyAuto() ? 0 : yourAudioTab().keyMode() == 2 ? 25 : yourAudioTab().keyTonic() + 12 * yourAudioTab().keyMode() + 1;
    showChoicePicker ("WHAT KEY THE NOTES ARE READ IN", std::move (choices), current, [this] (int index) {
        if (index < 0 || index > 25)
            return;
        yourAudioTab().keyAuto() = index == 0;
        if (index >= 1 && index <= 24)
        {
            yourAudioTab().keyMode() = (index - 1) / 12;
            yourAudioTab().keyTonic() = (index - 1) % 12;
        }
        else if (index == 25)
        {
            yourAudioTab().keyMode() = 2;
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
    return { yourAudioTab().keyTonic(), yourAudioTab().keyMode(), false };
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
    if (yourAudioTab().materialView() == 4)
        return true;
    for (int slot = 0; slot < 2; ++slot)
        if (const auto* s = slotManager->getSlot (slot); s != nullptr && s->memberCount() > 0 && slotTestType (slot) == 8)
            return true;
    return false;
}

void VhMainComponent::loadMaterialForTest (const juce::String& path, int view)
{
    if (view >= 0)
        yourAudioTab().materialView() = std::min (view, 5);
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

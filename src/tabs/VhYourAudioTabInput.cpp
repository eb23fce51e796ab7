/*
 * Changes the input and the view, and reads the key for the pitch view. setSignal() and setFile()
 * follow one order: set the fields, drop the old input's renders, tell the host, and only then ask
 * for a measurement. The file chooser ends in setFile(), so a picked file takes the same path as a
 * dropped one.
 */
#include "tabs/VhYourAudioTab.h"

#include "core/VhSettings.h"
#include "signal/VhAuditionEngine.h"
#include "signal/VhMaterialStimuli.h"
#include "tabs/VhChosenFile.h"

#include <algorithm>

namespace
{
/** Some render kept what the plug-in put out. */
bool hasRenderWithAudio (const std::vector<VhMaterialResult>& renders)
{
    // Looks at the output alone, while renderHasAudio() wants the input kept as well.
    return std::any_of (renders.begin(), renders.end(),
                        [] (const VhMaterialResult& r) { return r.error.isEmpty() && ! r.wetLeft.empty(); });
}
} // namespace

void VhYourAudioTab::setSignal (Signal source, bool measure)
{
    const bool testInput = source != Signal::yourFile;
    signal = source;
    renderSettings.source = (int) source;
    currentRenders.clear();
    // listenPlan() refuses test inputs, so playback is stopped. The view moves to the spectrum
    // before the host is told, because viewRunsLive() and syncLiveSettings() go by it.
    if (testInput)
    {
        host.auditionPlayer().stop();
        view = View::spectrum;
    }
    host.setCurrentTab (id);
    host.inputChangedLive (true);
    host.afterChipChange (VhChipKit::followSave | VhChipKit::followPointer | VhChipKit::followChart);

    // A test input needs no file; the user's input is measured only if its file is still there.
    if (measure && (testInput || isExistingFile (renderSettings.file)))
        host.measureIfIdle();
}

void VhYourAudioTab::setFile (const juce::File& file, bool measure)
{
    // Checked before anything changes, so a file that doesn't exist leaves the input, renders and
    // saved paths as they were.
    if (! isExistingFile (file))
        return;

    renderSettings.file = file;
    auto& settings = host.settingsStore();
    // Both paths are written at once: the file for restoreUserFiles(), its folder for
    // chooserFolder().
    settings.file->setValue ("material.file", file.getFullPathName());
    settings.file->setValue ("material.dir", file.getParentDirectory().getFullPathName());
    settings.saveNowIfNeeded();

    // These renders belong to the previous input. The view is kept, unlike in setSignal() with a
    // test input.
    currentRenders.clear();
    signal = Signal::yourFile;
    renderSettings.source = (int) Signal::yourFile;
    host.setCurrentTab (id);
    // Live analysis of a file view would fight the render for the plug-ins.
    host.inputChangedLive (view == View::spectrum);
    host.afterChipChange (VhChipKit::followPointer | VhChipKit::followChart);

    if (measure)
        host.measureIfIdle();
}

juce::File VhYourAudioTab::chooserFolder() const
{
    const auto stored = host.settingsStore().file->getValue ("material.dir");
    // The path must be absolute before a juce::File is made from it, since JUCE asserts on
    // relative ones.
    if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
        return juce::File (stored);
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
}

void VhYourAudioTab::chooseFile()
{
    host.chooseAudioFile (VhAudioFileKind::renderAudio, chooserFolder(), [this] (const juce::File& file) {
        // An empty path means that no file was picked, and the current input stays.
        if (file.getFullPathName().isNotEmpty())
            setFile (file, true);
    });
}

bool VhYourAudioTab::askForMissingInput()
{
    // The user's file is rendered unless a test input is chosen: without the file there is
    // nothing to render yet, so the user is asked for one.
    if (signal != Signal::yourFile || renderSettings.file.existsAsFile())
        return false;
    // The measurement is started by setFile() once a file is picked, so true means that the user
    // was asked, not that there is an input.
    chooseFile();
    return true;
}

void VhYourAudioTab::aboutToBeChosen()
{
    // A suppressor needs a signal with something to suppress; without a file, white noise.
    if (signal == Signal::yourFile && ! renderSettings.file.existsAsFile()
        && (host.slotTestType (0) == 6 || host.slotTestType (1) == 6))
    {
        // Sets the fields without the host calls setSignal() makes, so no measurement starts from
        // here.
        signal = Signal::whiteNoise;
        renderSettings.source = (int) Signal::whiteNoise;
        view = View::spectrum;
    }
}

juce::String VhYourAudioTab::renderedInputName() const
{
    const auto fileName = renderSettings.file.getFileName();
    return signal != Signal::yourFile || fileName.isEmpty() ? sourceName ((int) signal) : fileName;
}

bool VhYourAudioTab::hasExistingFile() const
{
    return isExistingFile (renderSettings.file);
}

void VhYourAudioTab::addModes (VhTabModes& modes) const
{
    modes.audioSignal = signal;
    modes.audioView = view;
}

void VhYourAudioTab::chooseAudioView (View shown)
{
    if (shown == view)
        return;
    // Asked before the host hears of the change, so the answer is about the renders made for the
    // old view.
    const auto hadAudio = hasRenderWithAudio (currentRenders);
    view = shown;
    host.afterChipChange (VhChipKit::followPointer | VhChipKit::followChart);

    // Measures again only to replace existing renders, and never on top of a running measurement.
    if (! host.measurementRunning() && ! currentRenders.empty())
    {
        // The pitch view needs the renders' audio, the spectrum view their spectra.
        if ((shown == View::pitch && ! hadAudio) || (shown == View::spectrum && ! currentRenders.front().hasSpectrum))
            host.startMeasurement();
    }
    host.viewChangedLive();
}

bool VhYourAudioTab::renderHasAudio (const VhMaterialResult& render)
{
    // The key is read from the input's pitch, so a render with output alone doesn't count.
    return render.error.isEmpty() && ! render.dryLeft.empty() && ! render.wetLeft.empty();
}

VhKey VhYourAudioTab::readingKey() const
{
    return keyFromAudio ? autoKeyReading() : pickedKey();
}

VhKey VhYourAudioTab::autoKeyReading() const
{
    // The key comes from the dry input, not from what the plug-in made of it, and the first render
    // with audio settles it.
    for (const auto& render : currentRenders)
        if (renderHasAudio (render))
            return detectKey (render.dryPitch);
    // Tonic 0, mode 2 (chromatic), marked automatic.
    return { 0, 2, true };
}

bool VhYourAudioTab::hasKeyReading() const
{
    return std::any_of (currentRenders.begin(), currentRenders.end(), renderHasAudio);
}

int VhYourAudioTab::keyCode() const
{
    // Tonic 7 in minor gives 1 x 12 + 7 = 19. restoreSettings() takes the number apart again, so
    // the two must change together.
    return keyFromAudio ? -1 : (int) scale * 12 + tonic;
}

bool VhYourAudioTab::awaitsAudioFile() const
{
    return signal == Signal::yourFile && ! renderSettings.file.existsAsFile();
}

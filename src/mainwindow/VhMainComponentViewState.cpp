#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"

#include <cmath>

namespace
{
// The ranges the setting chips offer; a stored value outside them (or not a number) never
// reaches a measurement.
constexpr double minRate = 8000.0, maxRate = 384000.0;
constexpr double minLevelDb = -60.0, maxLevelDb = 6.0;
constexpr double minToneHz = 10.0, maxToneShareOfRate = 0.45;
constexpr double minSettle = 0.05, maxSettle = 10.0;
constexpr double minLength = 1.0, maxLength = 600.0;

int readInt (const juce::PropertiesFile& file, const char* key, int current, int lowest, int highest)
{
    return std::clamp (file.getIntValue (key, current), lowest, highest);
}

double readDouble (const juce::PropertiesFile& file, const char* key, double current, double lowest, double highest)
{
    if (! file.containsKey (key))
        return current;
    const auto value = file.getValue (key).trim().getDoubleValue();
    const auto text = file.getValue (key).trim().toLowerCase();
    if (! std::isfinite (value) || text.contains ("nan") || text.contains ("inf"))
        return current;
    return std::clamp (value, lowest, highest);
}

/** A view or mode saved as its number: clamped into the range of its values as every int is. */
template <typename Choice>
Choice readSavedChoice (const juce::PropertiesFile& file, const char* key, Choice current, Choice lowest, Choice highest)
{
    return static_cast<Choice> (readInt (file, key, (int) current, (int) lowest, (int) highest));
}

bool readBool (const juce::PropertiesFile& file, const char* key, bool current)
{
    return file.getBoolValue (key, current);
}

juce::File existingFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

bool anySlotHoldsHardwareInsert (const VhSlotManager& slots)
{
    for (const auto& slot : slots.slots)
        if (slot->memberCount() > 0 && slot->getFormatName() == "Hardware")
            return true;
    return false;
}
} // namespace

void VhMainComponent::restoreUserState()
{
    // A self-test draws and checks the same window for everyone: nothing of the user's settings.
    if (selfTest)
        return;
    auto& file = *settings->file;
    onboardSeen = file.getBoolValue ("onboard.seen", false);
    const juce::File material (file.getValue ("material.file"));
    if (file.getValue ("material.file").isNotEmpty() && material.existsAsFile())
        yourAudioTab().materialParams().file = material;
    const double bpm = file.getDoubleValue ("material.bpm", 0.0);
    if (bpm > 0.0 && std::isfinite (bpm))
        yourAudioTab().materialParams().bpm = bpm;
    restoreMainState();
}

void VhMainComponent::restoreMainState()
{
    if (selfTest)
        return;
    const auto& file = *settings->file;

    int tab = file.getIntValue ("m.tab", vhTabIndex (currentTab));
    // The nine-tab numbering had SOFTWARE at 7 and YOUR AUDIO at 8.
    if (file.getIntValue ("m.tabLayout", 1) < 2 && tab >= 8)
        ++tab;
    currentTab = vhTabNearest (tab);
    overviewShown = readBool (file, "m.overview", true);
    shootoutShown = false;

    deckShown = readBool (file, "m.deck", deckShown);
    sampleRate = readDouble (file, "m.sampleRate", sampleRate, minRate, maxRate);
    channelMode = readInt (file, "m.channel", channelMode, 0, 4);
    auto& frequency = frequencyTab();
    frequency.curveParams().levelDb = readDouble (file, "m.curve.level", frequency.curveParams().levelDb, minLevelDb, maxLevelDb);
    frequency.curveMulti() = readBool (file, "m.curve.multi", frequency.curveMulti());
    frequency.curveView() = readSavedChoice (file, "m.curve.view", frequency.curveView(), VhFrequencyTab::View::magnitude, VhFrequencyTab::View::decay);
    distortionTab().harmonicsParams().frequency = readDouble (file, "m.harm.freq", distortionTab().harmonicsParams().frequency, minToneHz,
                                            maxToneShareOfRate * sampleRate);
    distortionTab().harmonicsParams().levelDb = readDouble (file, "m.harm.level", distortionTab().harmonicsParams().levelDb, minLevelDb, maxLevelDb);
    auto& distortion = distortionTab();
    distortion.kind() = readSavedChoice (file, "m.harm.mode", distortion.kind(), VhDistortionTab::Kind::singleTone, VhDistortionTab::Kind::map2d);
    distortion.spectrumView() = readSavedChoice (file, "m.harm.specView", distortion.spectrumView(), VhDistortionTab::SpectrumView::spectrum,
                                                 VhDistortionTab::SpectrumView::mirrorAB);
    distortionTab().harmThdView() = readBool (file, "m.harm.thdView", distortionTab().harmThdView());
    distortionTab().harmonicsParams().doublePrecision = readBool (file, "m.harm.prec64", distortionTab().harmonicsParams().doublePrecision);
    compressionTab().dynamicsParams().settleSeconds = readDouble (file, "m.dyn.settle", compressionTab().dynamicsParams().settleSeconds, minSettle, maxSettle);
    liveSpeed = readInt (file, "m.live.speed", liveSpeed, 0, 3);
    liveEngine->setSpeed (liveSpeed);
    compressionTab().dynamicsParams().autoBurst = readBool (file, "m.dyn.autoBurst", compressionTab().dynamicsParams().autoBurst);
    compressionTab().dynamicsParams().burstDb = readDouble (file, "m.dyn.burst", compressionTab().dynamicsParams().burstDb, minLevelDb, maxLevelDb);
    compressionTab().dynamicsParams().sidechain = readBool (file, "m.dyn.sidechain", compressionTab().dynamicsParams().sidechain);
    const bool attackRelease = readBool (file, "m.dyn.scopeView", compressionTab().dynamicsView() == VhCompressionTab::View::attackRelease);
    compressionTab().dynamicsView() = attackRelease ? VhCompressionTab::View::attackRelease : VhCompressionTab::View::transfer;
    if (const auto nullFile = existingFile (file.getValue ("m.null.file")); nullFile != juce::File())
        abTab().nullParams().file = nullFile;
    yourAudioTab().materialParams().maxSeconds = readDouble (file, "m.material.length", yourAudioTab().materialParams().maxSeconds, minLength, maxLength);
    auto& yourAudio = yourAudioTab();
    yourAudio.materialView() = readSavedChoice (file, "m.material.view", yourAudio.materialView(), VhYourAudioTab::View::beforeAfter,
                                                VhYourAudioTab::View::spectrum);
    yourAudio.materialSignal() = readSavedChoice (file, "m.material.signal", VhYourAudioTab::Signal::yourFile, VhYourAudioTab::Signal::yourFile,
                                                  VhYourAudioTab::Signal::resonances);
    yourAudio.materialParams().source = (int) yourAudio.materialSignal();

    const int key = file.getIntValue ("m.material.key", -1);
    if (key >= 0 && key <= 35)
    {
        yourAudioTab().keyAuto() = false;
        yourAudioTab().keyScale() = static_cast<VhYourAudioTab::KeyScale> (key / 12);
        yourAudioTab().keyTonic() = key % 12;
    }

    // COMPRESSION opens on its transfer view.
    if (currentTab == VhTab::compression)
        compressionTab().dynamicsView() = VhCompressionTab::View::transfer;
}

int VhMainComponent::materialKeyCode() const
{
    return yourAudioTab().keyAuto() ? -1 : (int) yourAudioTab().keyScale() * 12 + yourAudioTab().keyTonic();
}

void VhMainComponent::saveMainState()
{
    if (selfTest)
        return;
    auto& file = *settings->file;
    file.setValue ("m.tab", vhTabIndex (currentTab));
    file.setValue ("m.tabLayout", 2);
    file.setValue ("m.overview", overviewShown || shootoutShown);
    file.setValue ("m.deck", deckShown);
    file.setValue ("m.sampleRate", sampleRate);
    file.setValue ("m.channel", channelMode);
    file.setValue ("m.curve.level", frequencyTab().curveParams().levelDb);
    file.setValue ("m.curve.multi", frequencyTab().curveMulti());
    file.setValue ("m.curve.view", (int) frequencyTab().curveView());
    file.setValue ("m.harm.freq", distortionTab().harmonicsParams().frequency);
    file.setValue ("m.harm.level", distortionTab().harmonicsParams().levelDb);
    file.setValue ("m.harm.mode", (int) distortionTab().kind());
    file.setValue ("m.harm.specView", (int) distortionTab().spectrumView());
    file.setValue ("m.harm.thdView", distortionTab().harmThdView());
    file.setValue ("m.harm.prec64", distortionTab().harmonicsParams().doublePrecision);
    file.setValue ("m.dyn.settle", compressionTab().dynamicsParams().settleSeconds);
    file.setValue ("m.live.speed", liveSpeed);
    file.setValue ("m.dyn.autoBurst", compressionTab().dynamicsParams().autoBurst);
    file.setValue ("m.dyn.burst", compressionTab().dynamicsParams().burstDb);
    file.setValue ("m.dyn.sidechain", compressionTab().dynamicsParams().sidechain);
    file.setValue ("m.dyn.scopeView", compressionTab().dynamicsView() == VhCompressionTab::View::attackRelease);
    file.setValue ("m.null.file", abTab().nullParams().file.getFullPathName());
    file.setValue ("m.material.length", yourAudioTab().materialParams().maxSeconds);
    file.setValue ("m.material.view", (int) yourAudioTab().materialView());
    file.setValue ("m.material.signal", (int) yourAudioTab().materialSignal());
    file.setValue ("m.material.key", materialKeyCode());
    settings->saveNowIfNeeded();
}

void VhMainComponent::resetMeasurementSettings()
{
    if (measurementRunning())
    {
        showMessage (*this, "A measurement is running", "Wait for it to finish (or cancel it), then reset the settings.", false);
        return;
    }

    const auto materialFile = yourAudioTab().materialParams().file;
    const auto tempo = yourAudioTab().materialParams().bpm;
    const auto nullFile = abTab().nullParams().file;

    distortionTab().harmonicsParams() = {};
    distortionTab().sweepParams() = {};
    frequencyTab().curveParams() = {};
    frequencyTab().decayParams() = {};
    compressionTab().dynamicsParams() = {};
    cpuTab().perfParams() = {};
    honestyTab().checksParams() = {};
    stressTab().stressParams() = {};
    yourAudioTab().materialParams() = {};
    abTab().nullParams() = {};
    yourAudioTab().materialParams().file = materialFile;
    yourAudioTab().materialParams().bpm = tempo;
    abTab().nullParams().file = nullFile;

    distortionTab().kind() = VhDistortionTab::Kind::singleTone;
    distortionTab().harmThdView() = false;
    distortionTab().spectrumView() = VhDistortionTab::SpectrumView::spectrum;
    distortionTab().essKernelView() = false;
    distortionTab().essScaleAtLevel() = false;
    frequencyTab().decayWaterfall() = false;
    waveformTab().waveShape() = VhWaveformTab::Shape::sine;
    waveformTab().waveView() = VhWaveformTab::View::time;
    waveformTab().waveDelaySamples() = 0;
    liveSpeed = 2;
    frequencyTab().curveMulti() = false;
    frequencyTab().curveView() = VhFrequencyTab::View::magnitude;
    compressionTab().dynamicsView() = VhCompressionTab::View::transfer;
    yourAudioTab().materialView() = VhYourAudioTab::View::beforeAfter;
    yourAudioTab().materialSignal() = VhYourAudioTab::Signal::yourFile;
    yourAudioTab().keyTonic() = 0;
    yourAudioTab().keyScale() = VhYourAudioTab::KeyScale::chromatic;
    yourAudioTab().keyAuto() = true;
    channelMode = 0;
    // A hardware insert runs at the audio interface's rate.
    if (! anySlotHoldsHardwareInsert (*slotManager))
        sampleRate = 48000.0;
    liveEngine->setSpeed (liveSpeed);

    saveMainState();

    if (liveOn)
        restartLive (true);
    else if (! selfTest && ! shootoutShown)
        maybeStartLive();

    rebuildChart();
    repaint();
    showMessage (*this, "Settings reset",
                 "Every measurement setting is back to its default.\n\nYour plugins, audio files and stored curves were left alone.",
                 false);
}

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
    frequency.curveView() = static_cast<VhFrequencyTab::View> (readInt (file, "m.curve.view", (int) frequency.curveView(), 0, 3));
    distortionTab().harmonicsParams().frequency = readDouble (file, "m.harm.freq", distortionTab().harmonicsParams().frequency, minToneHz,
                                            maxToneShareOfRate * sampleRate);
    distortionTab().harmonicsParams().levelDb = readDouble (file, "m.harm.level", distortionTab().harmonicsParams().levelDb, minLevelDb, maxLevelDb);
    distortionTab().harmMode() = readInt (file, "m.harm.mode", distortionTab().harmMode(), 0, 6);
    distortionTab().harmSpecView() = readInt (file, "m.harm.specView", distortionTab().harmSpecView(), 0, 2);
    distortionTab().harmThdView() = readBool (file, "m.harm.thdView", distortionTab().harmThdView());
    distortionTab().harmonicsParams().doublePrecision = readBool (file, "m.harm.prec64", distortionTab().harmonicsParams().doublePrecision);
    compressionTab().dynamicsParams().settleSeconds = readDouble (file, "m.dyn.settle", compressionTab().dynamicsParams().settleSeconds, minSettle, maxSettle);
    liveSpeed = readInt (file, "m.live.speed", liveSpeed, 0, 3);
    liveEngine->setSpeed (liveSpeed);
    compressionTab().dynamicsParams().autoBurst = readBool (file, "m.dyn.autoBurst", compressionTab().dynamicsParams().autoBurst);
    compressionTab().dynamicsParams().burstDb = readDouble (file, "m.dyn.burst", compressionTab().dynamicsParams().burstDb, minLevelDb, maxLevelDb);
    compressionTab().dynamicsParams().sidechain = readBool (file, "m.dyn.sidechain", compressionTab().dynamicsParams().sidechain);
    compressionTab().dynScopeView() = readBool (file, "m.dyn.scopeView", compressionTab().dynScopeView());
    if (const auto nullFile = existingFile (file.getValue ("m.null.file")); nullFile != juce::File())
        abTab().nullParams().file = nullFile;
    yourAudioTab().materialParams().maxSeconds = readDouble (file, "m.material.length", yourAudioTab().materialParams().maxSeconds, minLength, maxLength);
    yourAudioTab().materialView() = readInt (file, "m.material.view", yourAudioTab().materialView(), 0, 5);
    yourAudioTab().materialSignal() = readInt (file, "m.material.signal", 0, 0, 3);
    yourAudioTab().materialParams().source = yourAudioTab().materialSignal();

    const int key = file.getIntValue ("m.material.key", -1);
    if (key >= 0 && key <= 35)
    {
        yourAudioTab().keyAuto() = false;
        yourAudioTab().keyMode() = key / 12;
        yourAudioTab().keyTonic() = key % 12;
    }

    // COMPRESSION opens on its transfer view.
    if (currentTab == VhTab::compression)
        compressionTab().dynScopeView() = false;
}

int VhMainComponent::materialKeyCode() const
{
    return yourAudioTab().keyAuto() ? -1 : yourAudioTab().keyMode() * 12 + yourAudioTab().keyTonic();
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
    file.setValue ("m.harm.mode", distortionTab().harmMode());
    file.setValue ("m.harm.specView", distortionTab().harmSpecView());
    file.setValue ("m.harm.thdView", distortionTab().harmThdView());
    file.setValue ("m.harm.prec64", distortionTab().harmonicsParams().doublePrecision);
    file.setValue ("m.dyn.settle", compressionTab().dynamicsParams().settleSeconds);
    file.setValue ("m.live.speed", liveSpeed);
    file.setValue ("m.dyn.autoBurst", compressionTab().dynamicsParams().autoBurst);
    file.setValue ("m.dyn.burst", compressionTab().dynamicsParams().burstDb);
    file.setValue ("m.dyn.sidechain", compressionTab().dynamicsParams().sidechain);
    file.setValue ("m.dyn.scopeView", compressionTab().dynScopeView());
    file.setValue ("m.null.file", abTab().nullParams().file.getFullPathName());
    file.setValue ("m.material.length", yourAudioTab().materialParams().maxSeconds);
    file.setValue ("m.material.view", yourAudioTab().materialView());
    file.setValue ("m.material.signal", yourAudioTab().materialSignal());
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

    distortionTab().harmMode() = 0;
    distortionTab().harmThdView() = false;
    distortionTab().harmSpecView() = 0;
    distortionTab().essKernelView() = false;
    distortionTab().essScaleAtLevel() = false;
    frequencyTab().decayWaterfall() = false;
    waveformTab().waveShape() = 0;
    waveformTab().waveshaperView() = false;
    waveformTab().waveDelaySamples() = 0;
    liveSpeed = 2;
    frequencyTab().curveMulti() = false;
    frequencyTab().curveView() = VhFrequencyTab::View::magnitude;
    compressionTab().dynScopeView() = false;
    yourAudioTab().materialView() = 0;
    yourAudioTab().materialSignal() = 0;
    yourAudioTab().keyTonic() = 0;
    yourAudioTab().keyMode() = 2;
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

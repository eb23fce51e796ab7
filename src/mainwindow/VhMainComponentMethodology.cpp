/*
 * Gathers the current test settings of the tabs into one plain structure and turns it into the
 * methodology line. Settings are read from each tab whichever one is shown; the shown tab then
 * adds its own facts and its visible stored curves are counted. The structure is built anew on
 * each call, so nothing here needs to be kept in step.
 */
#include "mainwindow/VhMainComponent.h"

VhMethodologyInput VhMainComponent::methodologyInput() const
{
    VhMethodologyInput in;
    in.tab = currentTab;

    auto& s = in.settings;
    s.sampleRate = sampleRate;
    s.channel = channelMode;
    s.curveLevelDb = tab<VhFrequencyTab>().curveParams().levelDb;
    s.curveMultiLevel = tab<VhFrequencyTab>().curveMulti();
    // Enum choices are stored as plain ints, so a reader of the settings depends on the enums'
    // numeric values.
    s.curveView = (int) tab<VhFrequencyTab>().curveView();
    s.sweepSeconds = tab<VhFrequencyTab>().curveParams().sweepSeconds;
    s.decayTailSeconds = tab<VhFrequencyTab>().decayParams().tailSeconds;
    s.toneHz = tab<VhDistortionTab>().harmonicsParams().frequency;
    s.toneLevelDb = tab<VhDistortionTab>().harmonicsParams().levelDb;
    s.distortionKind = (int) tab<VhDistortionTab>().kind();
    s.toneFftSize = tab<VhDistortionTab>().harmonicsParams().fftSize;
    s.spectrumView = (int) tab<VhDistortionTab>().spectrumView();
    s.request64Bit = tab<VhDistortionTab>().harmonicsParams().doublePrecision;
    s.essKernelView = tab<VhDistortionTab>().essKernelView();
    s.essScaleAtLevel = tab<VhDistortionTab>().essScaleAtLevel();
    s.waveSignal = (int) tab<VhWaveformTab>().waveShape();
    s.waveshaperView = tab<VhWaveformTab>().waveView() == VhWaveformTab::View::waveshaper;
    s.settleSeconds = tab<VhCompressionTab>().dynamicsParams().settleSeconds;
    s.burstStartDb = tab<VhCompressionTab>().dynamicsParams().burstLowDb;
    s.burstEndDb = tab<VhCompressionTab>().dynamicsParams().burstDb;
    s.autoBurst = tab<VhCompressionTab>().dynamicsParams().autoBurst;
    s.rampStartDb = tab<VhCompressionTab>().dynamicsParams().startDb;
    s.rampEndDb = tab<VhCompressionTab>().dynamicsParams().endDb;
    s.cpuLevelDb = tab<VhCpuTab>().perfParams().levelDb;
    s.materialView = (int) tab<VhYourAudioTab>().materialView();
    // A default-constructed juce::File gives an empty string here.
    s.materialFile = tab<VhYourAudioTab>().materialParams().file.getFullPathName();
    s.materialBpm = tab<VhYourAudioTab>().materialParams().bpm;

    // Runs after the common settings are filled in, so they are already in place for the tab.
    shownTab().addMethodologyFacts (in);

    // Hidden sets are left out: three sets with one hidden add two.
    for (const auto& set : shownTab().storedCurves())
        if (set.visible)
            ++in.shownStoredCurves;
    return in;
}

juce::String VhMainComponent::methodologyLine() const
{
    // The leading :: is needed, as the member of the same name would otherwise hide the free
    // function.
    return ::methodologyLine (methodologyInput());
}

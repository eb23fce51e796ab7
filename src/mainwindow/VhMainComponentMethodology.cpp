#include "mainwindow/VhMainComponent.h"

VhMethodologyInput VhMainComponent::methodologyInput() const
{
    VhMethodologyInput in;
    in.tab = currentTab;

    auto& s = in.settings;
    s.sampleRate = sampleRate;
    s.channel = channelMode;
    s.curveLevelDb = frequencyTab().curveParams().levelDb;
    s.curveMultiLevel = frequencyTab().curveMulti();
    s.curveView = (int) frequencyTab().curveView();
    s.sweepSeconds = frequencyTab().curveParams().sweepSeconds;
    s.decayTailSeconds = frequencyTab().decayParams().tailSeconds;
    s.toneHz = distortionTab().harmonicsParams().frequency;
    s.toneLevelDb = distortionTab().harmonicsParams().levelDb;
    s.distortionKind = distortionTab().harmMode();
    s.toneFftSize = distortionTab().harmonicsParams().fftSize;
    s.spectrumView = distortionTab().harmSpecView();
    s.request64Bit = distortionTab().harmonicsParams().doublePrecision;
    s.essKernelView = distortionTab().essKernelView();
    s.essScaleAtLevel = distortionTab().essScaleAtLevel();
    s.waveSignal = waveformTab().waveShape();
    s.waveshaperView = waveformTab().waveshaperView();
    s.settleSeconds = compressionTab().dynamicsParams().settleSeconds;
    s.burstStartDb = compressionTab().dynamicsParams().burstLowDb;
    s.burstEndDb = compressionTab().dynamicsParams().burstDb;
    s.autoBurst = compressionTab().dynamicsParams().autoBurst;
    s.rampStartDb = compressionTab().dynamicsParams().startDb;
    s.rampEndDb = compressionTab().dynamicsParams().endDb;
    s.cpuLevelDb = cpuTab().perfParams().levelDb;
    s.materialView = yourAudioTab().materialView();
    s.materialFile = yourAudioTab().materialParams().file.getFullPathName();
    s.materialBpm = yourAudioTab().materialParams().bpm;

    shownTab().addMethodologyFacts (in);

    for (const auto& set : storedCurves[(size_t) vhTabIndex (currentTab)])
        if (set.visible)
            ++in.shownStoredCurves;
    return in;
}

juce::String VhMainComponent::methodologyLine() const
{
    return ::methodologyLine (methodologyInput());
}

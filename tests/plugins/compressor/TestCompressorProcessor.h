#pragma once

#include "common/DelayLine.h"
#include "common/TestPluginBase.h"

#include <vector>

/** An exact feed-forward compressor for measuring dynamics: a peak detector (the largest input
    magnitude over the last 2 ms, linked over the detector's channels), a gain computer in dB with
    threshold, ratio and a quadratic soft knee, a one-pole attack and release on the gain in dB and
    a makeup gain. An optional sidechain bus (mono or stereo, off by default) can be the detector's
    input. The compressed (wet) path can be delayed and mixed with the dry input, so that a Mix
    control that is not in time combs. The parameters are described in README.md. */
class TestCompressorProcessor final : public TestPluginBase
{
public:
    TestCompressorProcessor();

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }

    /** Gain reduction in dB for a detector level `overDb` above the threshold. */
    static double gainReductionDb (double overDb, double ratio, double kneeDb);

private:
    static constexpr double peakWindowSeconds = 0.002;
    static constexpr double maximumWetDelayMs = 10.0;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    template <typename Sample>
    void renderBlock (juce::AudioBuffer<Sample>& buffer);

    /** The detector's peak over the window, after the newest level has entered it. */
    double pushDetectorLevel (double level);

    juce::AudioParameterFloat* threshold = nullptr;
    juce::AudioParameterFloat* ratio = nullptr;
    juce::AudioParameterFloat* knee = nullptr;
    juce::AudioParameterFloat* makeup = nullptr;
    juce::AudioParameterFloat* attack = nullptr;
    juce::AudioParameterFloat* release = nullptr;
    juce::AudioParameterChoice* detector = nullptr;
    juce::AudioParameterFloat* drift = nullptr;
    juce::AudioParameterFloat* mix = nullptr;
    juce::AudioParameterFloat* wetDelay = nullptr;

    double sampleRate = 48000.0;
    double gainDb = 0.0;          // the smoothed gain change, dB (0 or below)
    double driftDb = 0.0;         // how far the threshold has drifted so far
    std::vector<double> window;   // detector levels of the last 2 ms, a ring
    size_t windowPosition = 0;
    std::vector<DelayLine> wetLines; // one per main channel
};

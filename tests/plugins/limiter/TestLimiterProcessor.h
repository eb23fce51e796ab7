#pragma once

#include "common/TestPluginBase.h"

#include <array>
#include <vector>

/** A look-ahead brick-wall limiter whose guarantee is exact: with True Peak off no output sample
    passes the Output Ceiling; with True Peak on the detector also reads the signal between
    samples. Linked stereo, a fixed look-ahead, and the controls a limiter is expected to show
    (see README.md). */
class TestLimiterProcessor final : public TestPluginBase
{
public:
    /** Samples of look-ahead: the reported latency at every sample rate. */
    static constexpr int lookAhead = 96;

    TestLimiterProcessor();

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override;

private:
    static constexpr int channels = 2;
    static constexpr int historySize = 256;   // power of two above the look-ahead
    static constexpr int interpolationHalf = 32;
    static constexpr int holdLength = 65;     // the minimum-hold and the smoothing window

    void prepare (double sampleRate, int maximumBlockSize) override;
    void render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void render (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    template <typename Sample>
    void renderBlock (juce::AudioBuffer<Sample>& buffer);

    double input (int channel, int age) const;
    double detectorLevel (bool truePeak) const;
    double nextGain (double required);

    juce::AudioParameterFloat* inputGain = nullptr;
    juce::AudioParameterFloat* ceiling = nullptr;
    juce::AudioParameterBool* ceilingLock = nullptr;
    juce::AudioParameterBool* truePeak = nullptr;
    juce::AudioParameterBool* autoGain = nullptr;
    juce::AudioParameterFloat* gainMatch = nullptr;

    std::array<std::array<double, 64>, 3> interpolationTaps {};
    std::array<std::array<double, historySize>, channels> history {};
    std::array<double, historySize> required {};
    std::array<double, historySize> held {};
    size_t position = 0;
    double heldSum = 0.0;
    double gain = 1.0;
    double releaseStep = 0.0;
};

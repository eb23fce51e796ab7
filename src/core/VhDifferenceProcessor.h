#pragma once

#include "core/VhCompositeProcessor.h"

#include <vector>

/** Stands in slot A in difference mode and outputs A minus B: it feeds the same input to both
    slots' processors, delays the side that reports less latency so that both line up, and
    subtracts. It runs under slot A's lock and takes slot B's lock while B runs (A before B). */
class VhDifferenceProcessor : public VhCompositeProcessor
{
public:
    VhDifferenceProcessor (juce::AudioPluginInstance* processorA, juce::AudioPluginInstance* processorB,
                           juce::CriticalSection* lockA, juce::CriticalSection* lockB, const juce::String& name);
    ~VhDifferenceProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    void reset() override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    void fillInPluginDescription (juce::PluginDescription& description) const override;

private:
    template <typename Sample>
    void processBoth (juce::AudioBuffer<Sample>& block, juce::AudioBuffer<Sample>& scratchA,
                      juce::AudioBuffer<Sample>& scratchB, juce::MidiBuffer& midi);
    template <typename Sample>
    void delay (juce::AudioBuffer<Sample>& view);
    void updateLatency();
    void resetDelayLines();

    juce::AudioPluginInstance* processorA;
    juce::AudioPluginInstance* processorB;
    juce::CriticalSection* lockA;
    juce::CriticalSection* lockB;
    juce::String name;
    int latencyA = 0, latencyB = 0;
    int blockSize = 512;
    juce::AudioBuffer<float> floatScratchA, floatScratchB;
    juce::AudioBuffer<double> doubleScratchA, doubleScratchB;
    std::vector<double> delayLines[2];
    int delayLength = 0;
    int writeIndex = 0;
};

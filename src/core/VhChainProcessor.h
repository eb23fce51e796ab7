#pragma once

#include "core/VhCompositeProcessor.h"

#include <vector>

/** Plays a slot's members in series as one stereo processor. Bypassed members neither process
    nor advance their play heads. The members stay owned by the slot. */
class VhChainProcessor : public VhCompositeProcessor
{
public:
    struct Entry
    {
        juce::AudioPluginInstance* instance = nullptr;
        bool bypassed = false;
    };

    explicit VhChainProcessor (std::vector<Entry> entries);
    ~VhChainProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double rate, int block) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    void reset() override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    void fillInPluginDescription (juce::PluginDescription& description) const override;

private:
    template <typename Sample>
    void processEntries (juce::AudioBuffer<Sample>& block, juce::AudioBuffer<Sample>& scratch, juce::MidiBuffer& midi);
    void updateLatency();

    std::vector<Entry> entries;
    juce::AudioBuffer<float> floatScratch;
    juce::AudioBuffer<double> doubleScratch;
};

#include "core/VhCompositeProcessor.h"

VhCompositeProcessor::VhCompositeProcessor()
    : juce::AudioPluginInstance (BusesProperties()
                                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

void VhCompositeProcessor::prepareInner (juce::AudioProcessor& inner, double sampleRate, int blockSize) const
{
    const auto wanted = getProcessingPrecision() == doublePrecision && inner.supportsDoublePrecisionProcessing()
                            ? doublePrecision
                            : singlePrecision;

    if (inner.getProcessingPrecision() != wanted)
    {
        inner.releaseResources();
        inner.setProcessingPrecision (wanted);
    }

    inner.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    inner.prepareToPlay (sampleRate, blockSize);
}

int VhCompositeProcessor::workingChannels (const juce::AudioProcessor& processor)
{
    return juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
}

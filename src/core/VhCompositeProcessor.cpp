/*
 * Sets up the processors that a composite runs inside itself: gives them a stereo layout and a
 * matching sample precision, and works out how many channels their buffers need.
 */
#include "core/VhCompositeProcessor.h"

VhCompositeProcessor::VhCompositeProcessor()
    : juce::AudioPluginInstance (BusesProperties()
                                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

void VhCompositeProcessor::prepareInner (juce::AudioProcessor& inner, double rate, int block) const
{
    const auto wanted = getProcessingPrecision() == doublePrecision && inner.supportsDoublePrecisionProcessing()
                            ? doublePrecision
                            : singlePrecision;

    if (inner.getProcessingPrecision() != wanted)
    {
        inner.releaseResources();
        inner.setProcessingPrecision (wanted);
    }

    // The layout, rate and block size are set first, so the inner processor already reports them
    // while prepareToPlay runs.
    inner.setPlayConfigDetails (2, 2, rate, block);
    inner.prepareToPlay (rate, block);
}

int VhCompositeProcessor::workingChannels (const juce::AudioProcessor& processor)
{
    // One input and six outputs give 6; a mono processor gives 2, so channels 0 and 1 exist in
    // either case.
    return juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
}

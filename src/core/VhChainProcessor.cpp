/*
 * Runs plug-ins in series over one block: each active entry works on a view of it, and its first
 * two channels are copied back as input for the next. Bypassed entries are skipped in processing,
 * latency, tail and precision, yet still prepared, released and reset with the rest. prepareToPlay
 * must come before processing, since it sizes the scratch buffers the views draw on.
 */
#include "core/VhChainProcessor.h"

VhChainProcessor::VhChainProcessor (std::vector<Entry> chainEntries)
    : entries (std::move (chainEntries))
{
    updateLatency();
}

VhChainProcessor::~VhChainProcessor() = default;

const juce::String VhChainProcessor::getName() const
{
    juce::StringArray names;
    for (const auto& entry : entries)
        names.add (entry.instance->getName() + (entry.bypassed ? " (off)" : ""));
    return names.joinIntoString (" > ");
}

void VhChainProcessor::prepareToPlay (double rate, int block)
{
    // The scratch is at least stereo and as wide as the widest entry, bypassed ones included:
    // working channels of 2 and 4 give 4.
    int channels = 2;
    for (const auto& entry : entries)
    {
        prepareInner (*entry.instance, rate, block);
        channels = juce::jmax (channels, workingChannels (*entry.instance));
    }

    if (floatScratch.getNumChannels() != channels || floatScratch.getNumSamples() != block)
        floatScratch.setSize (channels, block);
    if (doubleScratch.getNumChannels() != channels || doubleScratch.getNumSamples() != block)
        doubleScratch.setSize (channels, block);

    // Summed again because a plug-in may report another latency once it knows the rate and block
    // size.
    updateLatency();
}

void VhChainProcessor::releaseResources()
{
    for (const auto& entry : entries)
        entry.instance->releaseResources();
}

template <typename Sample>
void VhChainProcessor::processEntries (juce::AudioBuffer<Sample>& block, juce::AudioBuffer<Sample>& scratch,
                                       juce::MidiBuffer& midi)
{
    const int numSamples = block.getNumSamples();
    const int outerChannels = juce::jmin (2, block.getNumChannels());

    for (const auto& entry : entries)
    {
        if (entry.bypassed)
            continue;

        auto view = inputView (block, scratch, workingChannels (*entry.instance), numSamples);
        runInner (*entry.instance, view, midi);

        // Without this copy the next entry would miss this one's output; a mono block takes back
        // channel 0 only.
        for (int ch = 0; ch < outerChannels; ++ch)
            block.copyFrom (ch, 0, view, ch, 0, numSamples);
    }
    // Cleared after the last entry, so no MIDI leaves the chain, even when every entry is
    // bypassed.
    midi.clear();
}

void VhChainProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processEntries (buffer, doubleScratch, midi);
}

void VhChainProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processEntries (buffer, floatScratch, midi);
}

// One active entry without double support makes the whole chain answer false; an empty or fully
// bypassed chain answers true.
bool VhChainProcessor::supportsDoublePrecisionProcessing() const
{
    for (const auto& entry : entries)
        if (! entry.bypassed && ! entry.instance->supportsDoublePrecisionProcessing())
            return false;
    return true;
}

double VhChainProcessor::getTailLengthSeconds() const
{
    // Tails add up in series, as the end of one entry's tail still feeds the next: 2 s into 0.5 s
    // gives 2.5 s.
    double tail = 0.0;
    for (const auto& entry : entries)
        if (! entry.bypassed)
            tail += entry.instance->getTailLengthSeconds();
    return tail;
}

void VhChainProcessor::reset()
{
    for (const auto& entry : entries)
        entry.instance->reset();
}

void VhChainProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    AudioPluginInstance::setNonRealtime (isNonRealtime);
    for (const auto& entry : entries)
        entry.instance->setNonRealtime (isNonRealtime);
}

void VhChainProcessor::fillInPluginDescription (juce::PluginDescription& description) const
{
    description.name = getName();
    description.descriptiveName = getName();
    description.pluginFormatName = "Chain";
    description.numInputChannels = 2;
    description.numOutputChannels = 2;
}

// Delays in series add: active entries of 64 and 128 samples with a bypassed one of 32 report 192.
void VhChainProcessor::updateLatency()
{
    int latency = 0;
    for (const auto& entry : entries)
        if (! entry.bypassed)
            latency += entry.instance->getLatencySamples();

    if (latency != getLatencySamples())
        setLatencySamples (latency); // tells the host display that the latency changed
}

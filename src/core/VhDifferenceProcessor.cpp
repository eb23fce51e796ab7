/*
 * Runs two processors on the same input and writes the difference of their first two channels back
 * into the block. prepareToPlay prepares both, reads their latencies and sizes the scratch buffers
 * and delay lines from the results. Both processBlock overloads lead to processBoth, which gives
 * each side its own scratch view, delays the side with the smaller latency and subtracts. The
 * processors and locks are held as plain pointers and not deleted here, so they must outlive this
 * object.
 */
#include "core/VhDifferenceProcessor.h"

#include <cstdlib>

VhDifferenceProcessor::VhDifferenceProcessor (juce::AudioPluginInstance* a, juce::AudioPluginInstance* b,
                                              juce::CriticalSection* slotLockA, juce::CriticalSection* slotLockB,
                                              const juce::String& processorName)
    : processorA (a), processorB (b), lockA (slotLockA), lockB (slotLockB), name (processorName)
{
    // Lets the host read a latency before the first prepareToPlay; the delay lines are sized only
    // there and in reset.
    updateLatency();
}

VhDifferenceProcessor::~VhDifferenceProcessor() = default;

const juce::String VhDifferenceProcessor::getName() const
{
    return name;
}

void VhDifferenceProcessor::prepareToPlay (double sampleRate, int newBlockSize)
{
    blockSize = newBlockSize;

    // A and B are prepared here as well, in this processor's precision, so that neither is
    // handed blocks of a precision or a size it was not set up for.
    {
        // The two locks are taken one after the other here, not nested; A's is released before B's
        // is requested.
        const juce::ScopedLock sl (*lockA);
        prepareInner (*processorA, sampleRate, newBlockSize);
    }
    {
        const juce::ScopedLock sl (*lockB);
        prepareInner (*processorB, sampleRate, newBlockSize);
    }

    // Read again because preparing a plug-in can change its latency. It must come before
    // resetDelayLines, which takes the line length from these values; a latency that changes later
    // counts from the next prepareToPlay.
    updateLatency();

    // Both sides get the larger count, so a buffer is wide enough for either processor.
    const int channels = juce::jmax (workingChannels (*processorA), workingChannels (*processorB));
    for (auto* scratch : { &floatScratchA, &floatScratchB })
        if (scratch->getNumChannels() != channels || scratch->getNumSamples() != newBlockSize)
            scratch->setSize (channels, newBlockSize);
    for (auto* scratch : { &doubleScratchA, &doubleScratchB })
        if (scratch->getNumChannels() != channels || scratch->getNumSamples() != newBlockSize)
            scratch->setSize (channels, newBlockSize);

    resetDelayLines();
}

template <typename Sample>
void VhDifferenceProcessor::processBoth (juce::AudioBuffer<Sample>& block, juce::AudioBuffer<Sample>& scratchA,
                                         juce::AudioBuffer<Sample>& scratchB, juce::MidiBuffer& midi)
{
    const int numSamples = block.getNumSamples();
    // The width comes from the scratch buffer sized in prepareToPlay; the minimum of 2 covers a
    // scratch that still has no channels, which inputView then grows.
    auto viewA = inputView (block, scratchA, juce::jmax (2, scratchA.getNumChannels()), numSamples);
    auto viewB = inputView (block, scratchB, juce::jmax (2, scratchB.getNumChannels()), numSamples);

    // A runs without taking lockA here, as the caller already holds it.
    runInner (*processorA, viewA, midi);
    {
        const juce::ScopedLock sl (*lockB);
        runInner (*processorB, viewB, midi);
    }
    // Drops whatever B left in the buffer, in keeping with producesMidi being false.
    midi.clear();

    // With latencies of 64 for A and 100 for B, delayLength is 36 and A is held back by 36
    // samples. Equal latencies skip this, which delay needs because it takes a remainder by
    // delayLength.
    if (delayLength > 0)
        delay (latencyA < latencyB ? viewA : viewB);

    // The inputs were copied into the views, so the block can be overwritten in place; a mono
    // block gets only channel 0.
    for (int ch = 0; ch < juce::jmin (2, block.getNumChannels()); ++ch)
    {
        auto* out = block.getWritePointer (ch);
        const auto* a = viewA.getReadPointer (ch);
        const auto* b = viewB.getReadPointer (ch);
        for (int i = 0; i < numSamples; ++i)
            out[i] = a[i] - b[i];
    }
}

template <typename Sample>
void VhDifferenceProcessor::delay (juce::AudioBuffer<Sample>& view)
{
    // Each sample is swapped with the one stored delayLength samples earlier.
    Sample* channels[] = { view.getWritePointer (0), view.getWritePointer (1) };
    for (int i = 0; i < view.getNumSamples(); ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // The lines hold doubles, so samples of either precision pass through them without
            // loss.
            auto& stored = delayLines[ch][(size_t) writeIndex];
            const auto incoming = (double) channels[ch][i];
            channels[ch][i] = (Sample) stored;
            stored = incoming;
        }
        // Moves on once per sample, after both channels. With delayLength 3 the index runs 0, 1,
        // 2, 0, so a sample stored at 0 comes out three samples later. The index carries over
        // between blocks.
        writeIndex = (writeIndex + 1) % delayLength;
    }
}

void VhDifferenceProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processBoth (buffer, doubleScratchA, doubleScratchB, midi);
}

void VhDifferenceProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processBoth (buffer, floatScratchA, floatScratchB, midi);
}

bool VhDifferenceProcessor::supportsDoublePrecisionProcessing() const
{
    // One flag covers both sides, since both get views of the same sample type.
    return processorA->supportsDoublePrecisionProcessing() && processorB->supportsDoublePrecisionProcessing();
}

double VhDifferenceProcessor::getTailLengthSeconds() const
{
    return juce::jmax (processorA->getTailLengthSeconds(), processorB->getTailLengthSeconds());
}

void VhDifferenceProcessor::reset()
{
    processorA->reset();
    {
        const juce::ScopedLock sl (*lockB);
        processorB->reset();
    }
    resetDelayLines();
}

void VhDifferenceProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    AudioPluginInstance::setNonRealtime (isNonRealtime);
    processorA->setNonRealtime (isNonRealtime);
    processorB->setNonRealtime (isNonRealtime);
}

void VhDifferenceProcessor::fillInPluginDescription (juce::PluginDescription& description) const
{
    description.name = name;
    description.descriptiveName = name;
    description.pluginFormatName = "Difference";
    description.numInputChannels = 2;
    description.numOutputChannels = 2;
}

void VhDifferenceProcessor::updateLatency()
{
    latencyA = processorA->getLatencySamples();
    latencyB = processorB->getLatencySamples();

    const int latency = juce::jmax (latencyA, latencyB);
    if (latency != getLatencySamples())
        setLatencySamples (latency); // tells the host display that the latency changed
}

void VhDifferenceProcessor::resetDelayLines()
{
    delayLength = std::abs (latencyA - latencyB);
    // Zeros make the delayed side start with silence instead of old audio, and the minimum of 1
    // keeps the lines from being empty when the latencies match.
    for (auto& line : delayLines)
        line.assign ((size_t) juce::jmax (1, delayLength), 0.0);
    writeIndex = 0;
}

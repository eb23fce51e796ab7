#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Plays whole signals through a processor, block by block, for tests that check what comes out.
namespace processblocks
{
/** Reproducible white noise of the given peak level on two channels (seeded, so runs compare). */
template <typename Sample>
juce::AudioBuffer<Sample> noise (int numSamples, float peak = 0.5f, juce::int64 seed = 1234)
{
    juce::Random random (seed);
    juce::AudioBuffer<Sample> signal (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            signal.setSample (ch, i, (Sample) (peak * (2.0f * random.nextFloat() - 1.0f)));
    return signal;
}

/** Feeds the input's first two channels through the processor in blocks of blockSize (the
    processor's working channel count wide) and returns the first two output channels. */
template <typename Sample>
juce::AudioBuffer<Sample> run (juce::AudioProcessor& processor, const juce::AudioBuffer<Sample>& input, int blockSize)
{
    const int total = input.getNumSamples();
    const int channels = juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<Sample> output (2, total);
    juce::AudioBuffer<Sample> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        block.setSize (channels, n, false, false, true);
        block.clear();
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);
        midi.clear();
        processor.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
    }
    return output;
}

/** The largest absolute sample over the first two channels. */
template <typename Sample>
double peak (const juce::AudioBuffer<Sample>& buffer, int from = 0)
{
    double largest = 0.0;
    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
        for (int i = from; i < buffer.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs ((double) buffer.getSample (ch, i)));
    return largest;
}
} // namespace processblocks

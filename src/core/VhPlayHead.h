#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

/** The transport every hosted plug-in sees: a running 4/4 timeline at a fixed tempo whose
    position is the number of samples played through the plug-in since its slot was last
    prepared or rewound. Whoever runs a block through a processor advances its play head
    after processBlock returns, so during a block the plug-in sees the block's first sample. */
class VhPlayHead : public juce::AudioPlayHead
{
public:
    VhPlayHead (double sampleRate, double bpm, std::int64_t position = 0);
    ~VhPlayHead() override;

    juce::Optional<PositionInfo> getPosition() const override;

    /** Adds n samples to the position of the processor's play head when it is one of ours;
        any other play head (or none) is left alone. */
    static void advance (juce::AudioProcessor& processor, int numSamples) noexcept;

    double sampleRate;
    double bpm;
    std::atomic<std::int64_t> position;
};

/** Swaps a processor's play head for the length of one scope and puts the previous one back
    at its end. Construct it with the processor's current play head, then install your own;
    the temporary play head must outlive the guard. */
class VhPlayHeadGuard
{
public:
    VhPlayHeadGuard (juce::AudioProcessor& processor, juce::AudioPlayHead* previous);
    ~VhPlayHeadGuard();

    VhPlayHeadGuard (const VhPlayHeadGuard&) = delete;
    VhPlayHeadGuard& operator= (const VhPlayHeadGuard&) = delete;

private:
    juce::AudioProcessor& processor;
    juce::AudioPlayHead* previous;
};

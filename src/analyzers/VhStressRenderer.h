#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "signal/VhBlockRunner.h"

#include <cstdint>
#include <functional>
#include <vector>

class VhPluginSlot;

/** The length of block number n (0, 1, 2, ...) of a render; values above 512 play 512 samples,
    0 or less play 1. */
using VhBlockSizeFunction = std::function<int (int blockNumber)>;

/** Plays samples through one plug-in instance offline, on the caller's thread, in blocks of at
    most 512 samples through the block runner: the input goes to channels 0 and 1, every other
    channel is cleared before each block, and channel 0 comes back. It takes no lock (the caller holds the slot) and never
    fails: an output sample that is NaN or infinite on channel 0 or 1 is counted and returned as 0. */
class VhStressRenderer
{
public:
    static constexpr int maxBlock = 512;

    explicit VhStressRenderer (juce::AudioPluginInstance& instance);

    /** Plays n samples of silence; the output is not kept. */
    void renderSilence (std::int64_t n);

    /** Plays input and returns channel 0's output, as long as input. Without a block-size function
        every block is 512 samples long; the last block is cut to what remains. */
    std::vector<float> render (const std::vector<float>& input, const VhBlockSizeFunction& blockSize = {});

    /** Output samples found NaN or infinite since construction (once per sample). */
    int nonFiniteCount() const noexcept { return nonFinite; }

    juce::AudioPluginInstance& instance() noexcept { return plugin; }

private:
    /** Plays k samples (1 .. 512) from input, or silence when input is null, and counts the
        non-finite ones. */
    void playBlock (const float* input, int k);

    /** Channel 0's output sample i of the last block; 0 for a sample counted as non-finite. */
    float keptSample (int i) const;

    juce::AudioPluginInstance& plugin;
    VhBlockRunner<float> runner;
    int nonFinite = 0;
};

/** A render of the software test signal (makeSoftwareTestSignal) on a freshly prepared plug-in. */
struct VhSoftwareSignalRender
{
    std::vector<float> output;
    int nonFiniteCount = 0;
};

/** Prepares the slot at rate with 512-sample blocks, resets the instance, plays 0.25 s of silence
    (whole blocks), then the software test signal with room for the instance's latency, in blocks
    given by blockSize (512 without one). */
VhSoftwareSignalRender renderSoftwareSignal (VhPluginSlot& slot, juce::AudioPluginInstance& instance, double rate,
                                             const VhBlockSizeFunction& blockSize = {});

/** n samples rounded up to whole 512-sample blocks. */
std::int64_t vhWholeBlocks (double samples);

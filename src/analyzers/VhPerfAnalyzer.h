#pragma once

#include "signal/VhPerfResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

class VhPluginSlot;
class VhSineTable;

/** What a plug-in costs on the processor: real processBlock calls timed at several block sizes,
    the cost split into a part per block and a part per sample, and the cost on silence against
    the cost on a tone (denormal numbers in a feedback path make silence expensive). */
class VhPerfAnalyzer
{
public:
    struct Params
    {
        double sampleRate = 48000.0;
        double levelDb = -12.0;        // test tone peak level, dBFS
        double frequency = 1000.0;     // test tone, Hz
        double seconds = 2.0;          // timed length per block size
        double silenceSeconds = 4.0;   // timed length of the silence pass
        std::vector<int> blockSizes { 32, 64, 128, 256, 512, 1024 };
        int channelMode = 0;           // only side changes anything: channel 1 gets the tone inverted
    };

    /** Runs on the caller's thread with the slot lock held, re-preparing the slot's processor
        for every block size and preparing it again at the slot's own block size at the end. */
    static VhPerfResult run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                             const std::function<bool()>& cancel);
};

/** One timing pass over a prepared processor: warm-up samples untimed, then timed samples, in
    blocks of the given size, fed the tone's values times amplitude (silence when the amplitude is
    not above 0) from sample 0 on. Gives the 5 %-trimmed mean and the 95th percentile of the block
    times per sample (ns) and the slowest block (ms). Blocks during which the scheduler gave the
    processor to other work are left out and made up for by more blocks, at most three times as
    many again as the timed samples hold; the note says when fewer than half the planned blocks ran
    undisturbed (else it is empty). False with the error text when aborted, when the output turns
    non-finite, or when nothing was timed. */
bool timeBlocks (juce::AudioProcessor& processor, int blockSize, int channelMode, VhSineTable& tone, double amplitude,
                 int warmUpSamples, int timedSamples,
                 double& meanNsPerSample, double& p95NsPerSample, double& slowestBlockMs, juce::String& note,
                 juce::String& error, const std::function<bool()>& abort);

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace vhstress
{
/** Plays the probe through an instance at the pace of real time on a thread of its own, as a
    host's audio thread would, timing every processBlock call. Its results are read after the
    thread has ended. */
class PacedRender : public juce::Thread
{
public:
    PacedRender (juce::AudioPluginInstance& instance, const std::vector<float>& probe, double sampleRate);
    ~PacedRender() override;

    /** Asks the thread to stop and waits up to 2 s; a thread stuck in the plug-in is left to the
        parent's hang clock. */
    void finish();

    std::vector<float> output;
    double worstBlockMs = 0.0; // from the ninth block on, of the blocks no other program interrupted
    int nonFinite = 0;
    std::atomic<bool> done { false };

private:
    void run() override;

    juce::AudioPluginInstance& instance;
    const std::vector<float>& probe;
    double sampleRate;
};
} // namespace vhstress

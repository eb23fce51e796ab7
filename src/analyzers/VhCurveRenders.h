#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// The two renders of the response analyzer. The caller holds the slot lock and has reset the
// processor; both feed the stimulus by the channel mode (the second input negated in side mode)
// and advance the play head by every block.

/** One buffer of working storage and the channel-mode rules for feeding and reading it. */
class VhCurveRenderer
{
public:
    VhCurveRenderer (juce::AudioPluginInstance& processor, int blockSize, int channelMode);

    /** Feeds samples start .. start + block - 1 from source, processes the block and advances the
        play head; returns the seconds spent in processBlock and the play-head advance. */
    double playBlock (const std::function<float (std::int64_t)>& source, std::int64_t start);

    /** Output sample i of the last block by the channel mode. */
    float keptSample (int i) const;

    /** Output sample i of the last block on one output channel. */
    float channelSample (int channel, int i) const;

    int blockSize() const noexcept { return block; }

private:
    juce::AudioPluginInstance& processor;
    int block;
    int mode;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

/** Plays pre-roll (W samples), then the sweep, then silence, capturing C samples from the sweep's
    start on; the seconds of every block that starts at or after the sweep go to blockSeconds.
    Progress runs from..to with the capture. Returns false when cancelled. */
bool renderSweep (VhCurveRenderer& renderer, const std::vector<float>& preRoll, const std::vector<float>& sweep,
                  int captureLength, std::vector<float>& capture, std::vector<double>& blockSeconds,
                  std::atomic<float>* progress, float from, float to, const std::function<bool()>& cancel);

/** Plays one period over and over; from sample max(0, latency) + 3 periods on, the next period of
    output goes to captureA (and otherChannel of the output into otherCapture when given), the one
    after that to captureB. A cancel empties every capture. */
void renderPeriodic (VhCurveRenderer& renderer, const std::vector<float>& period, int latency,
                     std::vector<float>& captureA, std::vector<float>& captureB,
                     std::vector<float>* otherCapture, int otherChannel, const std::function<bool()>& cancel);

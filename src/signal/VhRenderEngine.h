#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "signal/VhBlockRunner.h"
#include "signal/VhBlockTimes.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Offline renders: a stimulus played through a plug-in on the caller's thread with the block
// runner, keeping one channel of what comes out (see VhChannelMode). They never prepare, lock or choose
// the processor: VhSlotRender does that around them. All return true on success; on failure
// the error text is replaced by "aborted", "plugin produced non-finite output (NaN/inf)" or
// (timed renders only) "plugin produced implausible output (> +40 dBFS)", and the output holds
// what was kept so far. On success the error text is left untouched.

/** Vector render, double precision: resets the processor, feeds the input (zeros past its end)
    and keeps the first n output samples; nothing is skipped, every kept sample is tested as it
    arrives. Progress is from + (to - from) x (kept / n). */
bool renderThroughPlugin (juce::AudioPluginInstance& processor, const std::vector<double>& input, int n,
                          int blockSize, int channelMode, std::vector<double>& output, juce::String& error,
                          std::atomic<float>* progress, float progressFrom, float progressTo,
                          const VhAbortTest& abort);

/** The same in single precision. */
bool renderThroughPluginFloat (juce::AudioPluginInstance& processor, const std::vector<double>& input, int n,
                               int blockSize, int channelMode, std::vector<double>& output, juce::String& error,
                               std::atomic<float>* progress, float progressFrom, float progressTo,
                               const VhAbortTest& abort);

/** What a timed render keeps of a second window that may repeat the first: the output holds the
    first `window` samples only, the samples from `hop` on (hop at least window) are compared with
    those a hop before, and the `window` samples from hop go to `differing` only where they differ,
    the samples between the windows are tested and dropped. A settled output keeps one window's
    storage where it kept two. */
struct VhRepeatCheck
{
    int window = 0;
    int hop = 0;
    bool repeated = true;          // the second window holds the first one's samples, bit for bit
    std::vector<double> differing; // the second window when it does not; empty when it does
};

/** Timed render, double precision: no reset; feeds source(index), drops the first `skip`
    output samples and keeps the next n (and, when secondOutput is given, the other channel
    beside the first secondLength of them, or beside all when secondLength is negative). When
    blockTimes is given, every block's counter time spent in processBlock and the play-head update
    is added to it (vhPerformanceTicks units), marked when the scheduler interrupted the block.
    The finished output is tested once: non-finite, then larger than 100.0. With repeatCheck, the
    n samples kept are taken as it says, tested all the same. */
bool renderTimed (juce::AudioPluginInstance* processor, int blockSize, int channelMode, int skip, int n,
                  const VhSampleSource& source, std::vector<double>& output, juce::String& error,
                  std::atomic<float>* progress, float progressFrom, float progressTo, const VhAbortTest& abort,
                  VhBlockTimes* blockTimes, std::vector<double>* secondOutput, int secondLength,
                  VhRepeatCheck* repeatCheck = nullptr);

/** The same in single precision. */
bool renderTimedFloat (juce::AudioPluginInstance* processor, int blockSize, int channelMode, int skip, int n,
                       const VhSampleSource& source, std::vector<double>& output, juce::String& error,
                       std::atomic<float>* progress, float progressFrom, float progressTo, const VhAbortTest& abort,
                       VhBlockTimes* blockTimes, std::vector<double>* secondOutput, int secondLength,
                       VhRepeatCheck* repeatCheck = nullptr);

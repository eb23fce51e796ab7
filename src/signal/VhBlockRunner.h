#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/VhPlayHead.h"
#include "core/VhPluginCallWatch.h"
#include "signal/VhChannelMode.h"
#include "signal/VhFiniteSamples.h"
#include "signal/VhPeriodicSamples.h"
#include "signal/VhPerformanceCounter.h"
#include "signal/VhSchedulerSwitches.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// The one way the program pushes samples through a processor offline: block by block on the
// caller's thread, feeding the stimulus by the channel mode, advancing the play head after
// every processBlock and reading back what the channel mode keeps. The caller holds the slot
// (VhPluginSlot::Access) and has prepared the processor for the block size.

using VhSampleSource = std::function<double (std::int64_t)>;
using VhAbortTest = std::function<bool()>;

/** The failure texts of a render. */
struct VhRenderText
{
    static constexpr const char* aborted = "aborted";
    static constexpr const char* nonFinite = "plugin produced non-finite output (NaN/inf)";
    static constexpr const char* implausible = "plugin produced implausible output (> +40 dBFS)";
    /** A reading that needs the output's signal, when the output was silent or not finite. */
    static constexpr const char* silentOutput = "not measured (silent output)";
    /** A delay or polarity, when the output is no delayed copy of the input (a fully wet reverb). */
    static constexpr const char* noDirectPath = "not measured (no direct path)";
};

/** A sidechain input bus fed with a signal of its own: buffer channels firstChannel ..
    firstChannel + channelCount - 1. */
struct VhSidechainFeed
{
    bool enabled = false;
    int firstChannel = 2;
    int channelCount = 0;
};

/** How a render drives a processor: the block size, the channel mode that decides what is fed
    and what is kept, and an optional sidechain bus. */
struct VhBlockSpec
{
    int blockSize = 512;
    int channelMode = VhChannelMode::left;
    VhSidechainFeed sidechain;
};

/** What timing one block found: the counter ticks of processBlock and the play-head update, and
    what is known of the scheduler taking the processor away meanwhile (undisturbed when not
    asked to watch). */
struct VhBlockTime
{
    std::int64_t ticks = 0;
    VhSchedulerReading scheduler = VhSchedulerReading::undisturbed;
};

/** One block's working storage and steps, in float or double precision: feed, process, read.
    Made once per render; nothing allocates after construction. */
template <typename Sample>
class VhBlockRunner
{
public:
    VhBlockRunner (juce::AudioProcessor& p, const VhBlockSpec& s)
        : processor (p),
          spec (s),
          buffer (std::max ({ 2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels() }), s.blockSize)
    {
        buffer.clear();
    }

    /** Writes input(i) for every sample i of the block into channel 0, and into channel 1 (negated
        after narrowing to the render's precision in side mode). */
    template <typename Input>
    void feed (Input&& input)
    {
        // Taken afresh every block: asking for write access also tells wrappers that look at the
        // buffer's cleared flag (the chain, A minus B) that it holds signal.
        auto* left = buffer.getWritePointer (0);
        for (int i = 0; i < spec.blockSize; ++i)
            left[i] = (Sample) input (i);
        feedRightFromLeft();
    }

    /** The same from samples start .. start + blockSize - 1 of a stimulus that repeats. */
    void feedPeriodic (const VhPeriodicSamples& samples, std::int64_t start)
    {
        samples.copy (start, spec.blockSize, buffer.getWritePointer (0));
        feedRightFromLeft();
    }

    /** Feeds each main input channel its own signal, whatever the channel mode. */
    template <typename Left, typename Right>
    void feedStereo (Left&& left, Right&& right)
    {
        auto* l = buffer.getWritePointer (0);
        auto* r = buffer.getWritePointer (1);
        for (int i = 0; i < spec.blockSize; ++i)
        {
            l[i] = (Sample) left (i);
            r[i] = (Sample) right (i);
        }
    }

    /** Writes input(i) into every channel of the sidechain bus (nothing without one). */
    template <typename Input>
    void feedSidechain (Input&& input)
    {
        if (! spec.sidechain.enabled)
            return;
        const int last = std::min (buffer.getNumChannels(), spec.sidechain.firstChannel + spec.sidechain.channelCount);
        for (int c = std::max (0, spec.sidechain.firstChannel); c < last; ++c)
        {
            auto* d = buffer.getWritePointer (c);
            for (int i = 0; i < spec.blockSize; ++i)
                d[i] = (Sample) input (i);
        }
    }

    /** processBlock and the play-head update, timed with the performance counter. With
        watchScheduler the thread's involuntary switches are read after the timed stretch, so
        that a block the scheduler interrupted is known. The reading costs a system call, which
        renders that want no CPU figure do without, and which is read only once the blocks timed
        since the last reading add up to readingInterval ticks, or at once with readNow (a loop's
        last block): until then a block's reading is pending. A reading covers everything since
        the one before it, the feeding and reading between blocks too, so a clean block may be
        set aside, an interrupted one never passes. A block as long as the interval gets a
        reading of its own. Without timed (and without watchScheduler) the block is not timed
        and its ticks are 0: a render that wants no CPU figure does without the clock reads.
        The call is marked for a hang watch outside the timed stretch. */
    VhBlockTime process (bool watchScheduler = false, bool readNow = false, bool timed = true)
    {
        const VhPluginCallWatch::Mark mark ("processBlock", processor);
        if (watchScheduler && ! switchesKnown)
        {
            switchesSeen = vhInvoluntarySwitches();
            switchesKnown = true;
        }
        timed = timed || watchScheduler;
        const auto t0 = timed ? vhPerformanceTicks() : 0;
        processor.processBlock (buffer, midi);
        VhPlayHead::advance (processor, spec.blockSize);
        const auto ticks = timed ? vhPerformanceTicks() - t0 : 0;
        auto scheduler = VhSchedulerReading::undisturbed;
        if (watchScheduler)
        {
            unreadTicks += ticks;
            if (unreadTicks < readingInterval && ! readNow)
            {
                scheduler = VhSchedulerReading::pending;
            }
            else
            {
                const auto switchesNow = vhInvoluntarySwitches();
                scheduler = switchesNow != switchesSeen ? VhSchedulerReading::interrupted : VhSchedulerReading::undisturbed;
                switchesSeen = switchesNow;
                unreadTicks = 0;
            }
        }
        midi.clear();
        return { ticks, scheduler };
    }

    /** processBlock over the first count samples only (1 .. blockSize) and the play-head update by
        count, untimed: for the renders whose blocks vary in length. Marked for a hang watch. */
    void processFirst (int count)
    {
        const VhPluginCallWatch::Mark mark ("processBlock", processor);
        juce::AudioBuffer<Sample> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), count);
        processor.processBlock (part, midi);
        VhPlayHead::advance (processor, count);
        midi.clear();
    }

    /** Clears every channel from `first` on, so that nothing the processor wrote there comes back
        to it as input. */
    void clearChannelsFrom (int first)
    {
        for (int c = std::max (0, first); c < buffer.getNumChannels(); ++c)
            buffer.clear (c, 0, spec.blockSize);
    }

    /** The timed ticks after which a watched block's reading is due: 50 us, some thirty times
        what a reading costs. */
    static constexpr std::int64_t readingInterval = vhPerformanceTicksPerSecond / 20000;

    /** Output sample i as the channel mode keeps it, computed in the render's precision or, when
        asked, a wider one. */
    template <typename Out = Sample>
    Out kept (int i) const { return keptBy<Out> (spec.channelMode, i); }

    /** Output sample i as another channel mode would keep it. */
    template <typename Out = Sample>
    Out keptBy (int mode, int i) const
    {
        const auto l = (Out) buffer.getSample (0, i);
        const auto r = (Out) buffer.getSample (1, i);
        switch (mode)
        {
            case VhChannelMode::right: return r;
            case VhChannelMode::mid: return (Out) ((l + r) * (Out) 0.5);
            case VhChannelMode::side: return (Out) ((l - r) * (Out) 0.5);
            default: return l;
        }
    }

    /** Output sample i of one output channel. */
    Sample channel (int c, int i) const { return buffer.getSample (c, i); }

    /** One output channel's samples of the block, for a reader that goes through many of them. */
    const Sample* channelSamples (int c) const { return buffer.getReadPointer (c); }

    /** Appends output samples start .. start + count - 1 as `mode` keeps them; returns where
        they begin in dest. */
    size_t keep (int start, int count, int mode, std::vector<double>& dest) const
    {
        const size_t first = dest.size();
        if (count <= 0)
            return first;
        const Sample* l = buffer.getReadPointer (0, start);
        const Sample* r = buffer.getReadPointer (1, start);
        // One loop per mode: no branch per sample. A channel kept as it is goes in as one range.
        switch (mode)
        {
            case VhChannelMode::right:
                dest.insert (dest.end(), r, r + count);
                break;
            case VhChannelMode::mid:
                for (int j = 0; j < count; ++j) dest.push_back ((double) (Sample) ((r[j] + l[j]) * (Sample) 0.5));
                break;
            case VhChannelMode::side:
                for (int j = 0; j < count; ++j) dest.push_back ((double) (Sample) ((l[j] - r[j]) * (Sample) 0.5));
                break;
            default:
                dest.insert (dest.end(), l, l + count);
                break;
        }
        // A render keeps block after block into storage reserved beforehand, which the
        // plug-in's own memory traffic has pushed out of the cache: the next block's lines are
        // asked for now, so that its stores do not wait on them.
        const double* next = dest.data() + dest.size();
        const auto ahead = std::min (dest.capacity() - dest.size(), (size_t) count);
        for (size_t j = 0; j < ahead; j += 64 / sizeof (double))
            __builtin_prefetch (next + j, 1);
        return first;
    }

    /** Whether output samples start .. start + count - 1, as `mode` keeps them, all lie within
        -limit .. limit (a NaN does not). Read in the render's precision before widening, which
        changes no value, so that the test runs several samples at a time. */
    bool keptWithin (int start, int count, int mode, Sample limit) const
    {
        if (count <= 0)
            return true;
        const Sample* l = buffer.getReadPointer (0, start);
        const Sample* r = buffer.getReadPointer (1, start);
        int outside = 0;
        switch (mode)
        {
            case VhChannelMode::right:
                for (int j = 0; j < count; ++j) outside |= ! (std::abs (r[j]) <= limit);
                break;
            case VhChannelMode::mid:
                for (int j = 0; j < count; ++j) outside |= ! (std::abs ((Sample) ((r[j] + l[j]) * (Sample) 0.5)) <= limit);
                break;
            case VhChannelMode::side:
                for (int j = 0; j < count; ++j) outside |= ! (std::abs ((Sample) ((l[j] - r[j]) * (Sample) 0.5)) <= limit);
                break;
            default:
                for (int j = 0; j < count; ++j) outside |= ! (std::abs (l[j]) <= limit);
                break;
        }
        return outside == 0;
    }

    /** False when either main output channel holds a NaN or infinity in the first count samples. */
    bool mainChannelsFinite (int count) const
    {
        return vhAllFinite (buffer.getReadPointer (0), count) && vhAllFinite (buffer.getReadPointer (1), count);
    }

    int blockSize() const noexcept { return spec.blockSize; }
    int channelMode() const noexcept { return spec.channelMode; }

private:
    void feedRightFromLeft()
    {
        const auto* left = buffer.getReadPointer (0);
        auto* right = buffer.getWritePointer (1);
        if (spec.channelMode == VhChannelMode::side)
            juce::FloatVectorOperations::negate (right, left, spec.blockSize);
        else
            juce::FloatVectorOperations::copy (right, left, spec.blockSize);
    }

    juce::AudioProcessor& processor;
    const VhBlockSpec spec;
    juce::AudioBuffer<Sample> buffer;
    juce::MidiBuffer midi;
    std::int64_t switchesSeen = 0;
    bool switchesKnown = false;
    std::int64_t unreadTicks = 0; // timed since the last reading
};

/** How long a block loop plays and what can stop it. */
struct VhBlockLoop
{
    std::int64_t length = 0;                 // samples to play; the last block may run past it
    VhAbortTest cancel;                      // polled before every block
    std::atomic<float>* progress = nullptr;  // from + (to - from) x played / length
    float progressFrom = 0.0f;
    float progressTo = 1.0f;
    bool watchScheduler = false;             // time every processBlock and tell the blocks the
                                             // scheduler interrupted (CPU figures); else the ticks are 0
};

/** The block that has just been processed: its first sample's index, how many of its samples
    lie inside the loop's length and, when the loop watches the scheduler, the ticks processBlock
    took and what is known of the thread losing the processor meanwhile. The loop's last block
    always comes with a reading, so no block is left pending at the end. */
struct VhPlayedBlock
{
    std::int64_t start = 0;
    int count = 0;
    std::int64_t ticks = 0;
    VhSchedulerReading scheduler = VhSchedulerReading::undisturbed;
};

/** Plays blocks until `length` samples have been played: before every block the cancel test
    (a cancel sets error to "aborted"), then feed (runner, start), process, and
    take (runner, playedBlock). Returns false when the run was cut short, by the cancel test
    or by take returning false (take then says why). */
template <typename Sample, typename Feed, typename Take>
bool vhPlayBlocks (VhBlockRunner<Sample>& runner, const VhBlockLoop& loop, Feed&& feed, Take&& take,
                   juce::String& error)
{
    const int block = runner.blockSize();
    for (std::int64_t start = 0; start < loop.length; start += block)
    {
        if (loop.cancel && loop.cancel())
        {
            error = VhRenderText::aborted;
            return false;
        }

        feed (runner, start);
        VhPlayedBlock played;
        played.start = start;
        played.count = (int) std::min<std::int64_t> (block, loop.length - start);
        const auto time = runner.process (loop.watchScheduler, start + block >= loop.length, loop.watchScheduler);
        played.ticks = time.ticks;
        played.scheduler = time.scheduler;
        if (! take (runner, played))
            return false;

        if (loop.progress != nullptr)
        {
            const auto fraction = (float) ((double) (start + played.count) / (double) loop.length);
            loop.progress->store (loop.progressFrom + (loop.progressTo - loop.progressFrom) * fraction);
        }
    }
    return true;
}

#pragma once

// A hosted plug-in behind a processor that counts the blocks it is given, and the bare loop of the
// same blocks that benchmarks measure a run against.

#include "core/VhCompositeProcessor.h"
#include "core/VhPluginSlot.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

inline double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

inline double processCpuSeconds() { return cpuSeconds (CLOCK_PROCESS_CPUTIME_ID); }

/** Adds the calling thread's CPU time of a call to total. */
template <typename Call>
void timed (std::atomic<double>& total, Call&& call)
{
    const double start = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
    call();
    total.fetch_add (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - start);
}

/** Blocks asked of the plug-in, by precision (true: double) and length. */
using BlockCounts = std::map<std::pair<bool, int>, long>;

/** Runs one hosted plug-in as a slot member and counts the blocks it is given. The blocks go to
    the plug-in as they come, in the buffer they come in; the play head is the caller's to move. */
class CountingProcessor : public VhCompositeProcessor
{
public:
    explicit CountingProcessor (std::unique_ptr<juce::AudioPluginInstance> plugin) : inner (std::move (plugin)) {}

    const juce::String getName() const override { return inner->getName(); }
    void fillInPluginDescription (juce::PluginDescription& d) const override { inner->fillInPluginDescription (d); }
    void setPlayHead (juce::AudioPlayHead* head) override
    {
        VhCompositeProcessor::setPlayHead (head);
        inner->setPlayHead (head);
    }
    void prepareToPlay (double rate, int block) override
    {
        timed (stateSeconds, [&] { prepareInner (*inner, rate, block); });
        setLatencySamples (inner->getLatencySamples());
    }
    void releaseResources() override { timed (stateSeconds, [&] { inner->releaseResources(); }); }
    void reset() override { timed (stateSeconds, [&] { inner->reset(); }); }
    void setNonRealtime (bool flag) noexcept override
    {
        VhCompositeProcessor::setNonRealtime (flag);
        inner->setNonRealtime (flag);
    }
    bool supportsDoublePrecisionProcessing() const override { return inner->supportsDoublePrecisionProcessing(); }
    double getTailLengthSeconds() const override { return inner->getTailLengthSeconds(); }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        ++blocks[{ false, buffer.getNumSamples() }];
        inner->processBlock (buffer, midi);
    }
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override
    {
        ++blocks[{ true, buffer.getNumSamples() }];
        inner->processBlock (buffer, midi);
    }

    /** The same blocks through a bare loop of the plug-in; returns the CPU seconds of the loop. */
    double replay (const BlockCounts& counts, double rate)
    {
        double seconds = 0.0;
        for (const bool wide : { false, true })
        {
            int longest = 0;
            for (const auto& [key, calls] : counts)
                if (key.first == wide)
                    longest = std::max (longest, key.second);
            if (longest == 0)
                continue;
            inner->releaseResources();
            inner->setProcessingPrecision (wide ? doublePrecision : singlePrecision);
            inner->setPlayConfigDetails (2, 2, rate, longest);
            inner->prepareToPlay (rate, longest);
            seconds += wide ? bareLoop<double> (counts, longest) : bareLoop<float> (counts, longest);
        }
        return seconds;
    }

    BlockCounts blocks;
    std::atomic<double> stateSeconds { 0.0 }; // CPU time in the plug-in's reset, prepare and release

private:
    template <typename Sample>
    double bareLoop (const BlockCounts& counts, int longest)
    {
        const bool wide = std::is_same_v<Sample, double>;
        juce::AudioBuffer<Sample> input (2, longest), buffer (2, longest);
        for (int i = 0; i < longest; ++i)
            for (int c = 0; c < 2; ++c)
                input.setSample (c, i, (Sample) (0.25 * std::sin (0.1309 * i)));
        juce::MidiBuffer midi;
        const double start = processCpuSeconds();
        for (const auto& [key, calls] : counts)
        {
            if (key.first != wide)
                continue;
            for (long k = 0; k < calls; ++k)
            {
                juce::AudioBuffer<Sample> view (buffer.getArrayOfWritePointers(), 2, key.second);
                for (int c = 0; c < 2; ++c)
                    view.copyFrom (c, 0, input, c, 0, key.second);
                inner->processBlock (view, midi);
                midi.clear();
            }
        }
        return processCpuSeconds() - start;
    }

protected:
    std::unique_ptr<juce::AudioPluginInstance> inner;
};

/** Samples per channel of all the blocks. */
inline long samplesOf (const BlockCounts& counts)
{
    long samples = 0;
    for (const auto& [key, calls] : counts)
        samples += calls * key.second;
    return samples;
}

/** Loads the bundle at path inside a counting processor as the slot's next member; nullptr with
    a reason in error when that fails. */
inline CountingProcessor* loadCounting (VhPluginSlot& slot, juce::AudioPluginFormatManager& formats, const std::string& path,
                                        juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (found, path);
    if (found.isEmpty())
    {
        error = "no plug-in in " + juce::String (path);
        return nullptr;
    }
    auto plugin = formats.createPluginInstance (*found[0], 48000.0, 512, error);
    if (plugin == nullptr)
        return nullptr;
    auto counting = std::make_unique<CountingProcessor> (std::move (plugin));
    auto* kept = counting.get();
    return slot.addInstance (std::move (counting), *found[0], path, -1, &error) ? kept : nullptr;
}

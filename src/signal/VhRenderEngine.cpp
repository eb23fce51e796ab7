#include "signal/VhRenderEngine.h"

#include "core/VhPlayHead.h"
#include "signal/VhChannelMode.h"
#include "signal/VhPerformanceCounter.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const abortedText = "aborted";
const char* const nonFiniteText = "plugin produced non-finite output (NaN/inf)";
const char* const implausibleText = "plugin produced implausible output (> +40 dBFS)";

/** The working storage of one render and the steps of one block: feed both input channels,
    process, advance our play head, read the kept sample. Made once per render. */
template <typename Sample>
class BlockRunner
{
public:
    BlockRunner (juce::AudioPluginInstance& p, int blockSize, int channelMode)
        : processor (p),
          buffer (juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), blockSize),
          size (blockSize),
          mode (channelMode)
    {
        buffer.clear();
    }

    /** Writes input(i) for every i of the block: x into channel 0, and into channel 1 (negated
        after narrowing to the render's precision in side mode). */
    template <typename Input>
    void feed (Input&& input)
    {
        // Taken afresh every block: asking for write access also tells wrappers that look at the
        // buffer's cleared flag (the chain, A minus B) that it holds signal.
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        for (int i = 0; i < size; ++i)
            left[i] = (Sample) input (i);
        if (mode == VhChannelMode::side)
            juce::FloatVectorOperations::negate (right, left, size);
        else
            juce::FloatVectorOperations::copy (right, left, size);
    }

    /** processBlock and the play-head update; when ticks is given, their time is added to it
        and the block's samples to samplesTimed. */
    void process (std::int64_t* ticks = nullptr, std::int64_t* samplesTimed = nullptr)
    {
        const auto t0 = ticks != nullptr ? vhPerformanceTicks() : 0;
        processor.processBlock (buffer, midi);
        VhPlayHead::advance (processor, buffer.getNumSamples());
        if (ticks != nullptr)
        {
            *ticks += vhPerformanceTicks() - t0;
            if (samplesTimed != nullptr)
                *samplesTimed += size;
        }
        midi.clear();
    }

    /** Appends output samples start .. start + count - 1 as the channel mode keeps them,
        computed in the render's precision; returns where they begin in the vector. */
    size_t keep (int start, int count, int keptMode, std::vector<double>& dest) const
    {
        const size_t first = dest.size();
        if (count <= 0)
            return first;
        const Sample* l = buffer.getReadPointer (0, start);
        const Sample* r = buffer.getReadPointer (1, start);
        switch (keptMode)
        {
            case VhChannelMode::right:
                for (int j = 0; j < count; ++j) dest.push_back ((double) r[j]);
                break;
            case VhChannelMode::mid:
                for (int j = 0; j < count; ++j) dest.push_back ((double) (Sample) ((r[j] + l[j]) * (Sample) 0.5));
                break;
            case VhChannelMode::side:
                for (int j = 0; j < count; ++j) dest.push_back ((double) (Sample) ((l[j] - r[j]) * (Sample) 0.5));
                break;
            default:
                for (int j = 0; j < count; ++j) dest.push_back ((double) l[j]);
                break;
        }
        return first;
    }

    int blockSize() const { return size; }

private:
    juce::AudioPluginInstance& processor;
    juce::AudioBuffer<Sample> buffer;
    juce::MidiBuffer midi;
    const int size;
    const int mode;
};

void startOutput (std::vector<double>& output, int n)
{
    output.clear();
    output.reserve ((size_t) juce::jmax (0, n));
}

bool abortRequested (const VhAbortTest& abort, juce::String& error)
{
    if (! abort || ! abort())
        return false;
    error = abortedText;
    return true;
}

void storeProgress (std::atomic<float>* progress, float from, float to, float fraction)
{
    if (progress != nullptr)
        progress->exchange (from + (to - from) * juce::jlimit (0.0f, 1.0f, fraction));
}

template <typename Sample>
bool vectorRender (juce::AudioPluginInstance& processor, const std::vector<double>& input, int n, int blockSize,
                   int mode, std::vector<double>& output, juce::String& error, std::atomic<float>* progress,
                   float from, float to, const VhAbortTest& abort)
{
    processor.reset();
    startOutput (output, n);
    BlockRunner<Sample> runner (processor, blockSize, mode);

    for (size_t position = 0; (int) output.size() < n; position += (size_t) blockSize)
    {
        if (abortRequested (abort, error))
            return false;

        runner.feed ([&] (int i) { return position + (size_t) i < input.size() ? input[position + (size_t) i] : 0.0; });
        runner.process();

        const size_t first = runner.keep (0, std::min (blockSize, n - (int) output.size()), mode, output);
        for (size_t i = first; i < output.size(); ++i)
        {
            if (! std::isfinite (output[i]))
            {
                output.resize (i); // what was kept before the bad sample
                error = nonFiniteText;
                return false;
            }
        }

        storeProgress (progress, from, to, (float) output.size() / (float) n);
    }
    return true;
}

template <typename Sample>
bool timedRender (juce::AudioPluginInstance& processor, int blockSize, int mode, int skip, int n,
                  const VhSampleSource& source, std::vector<double>& output, juce::String& error,
                  std::atomic<float>* progress, float from, float to, const VhAbortTest& abort,
                  std::int64_t* ticks, std::int64_t* samplesTimed, std::vector<double>* second)
{
    startOutput (output, n);
    if (second != nullptr)
        second->clear();
    const int secondMode = mode == VhChannelMode::left ? VhChannelMode::right : VhChannelMode::left;
    BlockRunner<Sample> runner (processor, blockSize, mode);
    int dropped = 0;
    bool allWithinLimit = true; // false for a sample above 100.0 or not finite (NaN fails every comparison)

    for (std::int64_t fed = 0; n > 0 && (int) output.size() < n;)
    {
        if (abortRequested (abort, error))
            return false;

        runner.feed ([&] (int i) { return source (fed + i); });
        fed += blockSize;
        runner.process (ticks, samplesTimed);

        // Dropped samples are counted first, so the skip may end inside a block.
        const int start = juce::jlimit (0, blockSize, skip - dropped);
        dropped += start;
        const int count = std::min (blockSize - start, n - (int) output.size());
        const size_t first = runner.keep (start, count, mode, output);
        for (size_t i = first; i < output.size(); ++i)
            allWithinLimit &= std::abs (output[i]) <= 100.0;
        if (second != nullptr)
            runner.keep (start, count, secondMode, *second);

        storeProgress (progress, from, to, (float) fed / (float) ((std::int64_t) n + skip));
    }

    // The output is judged once it is complete: a non-finite sample first, then the limit.
    if (! allWithinLimit)
    {
        const bool nonFinite = std::any_of (output.begin(), output.end(), [] (double y) { return ! std::isfinite (y); });
        error = nonFinite ? nonFiniteText : implausibleText;
        return false;
    }
    return true;
}
} // namespace

bool renderThroughPlugin (juce::AudioPluginInstance& processor, const std::vector<double>& input, int n,
                          int blockSize, int channelMode, std::vector<double>& output, juce::String& error,
                          std::atomic<float>* progress, float progressFrom, float progressTo,
                          const VhAbortTest& abort)
{
    return vectorRender<double> (processor, input, n, blockSize, channelMode, output, error, progress,
                                 progressFrom, progressTo, abort);
}

bool renderThroughPluginFloat (juce::AudioPluginInstance& processor, const std::vector<double>& input, int n,
                               int blockSize, int channelMode, std::vector<double>& output, juce::String& error,
                               std::atomic<float>* progress, float progressFrom, float progressTo,
                               const VhAbortTest& abort)
{
    return vectorRender<float> (processor, input, n, blockSize, channelMode, output, error, progress,
                                progressFrom, progressTo, abort);
}

bool renderTimed (juce::AudioPluginInstance* processor, int blockSize, int channelMode, int skip, int n,
                  const VhSampleSource& source, std::vector<double>& output, juce::String& error,
                  std::atomic<float>* progress, float progressFrom, float progressTo, const VhAbortTest& abort,
                  std::int64_t* ticks, std::int64_t* samplesTimed, std::vector<double>* secondOutput)
{
    return timedRender<double> (*processor, blockSize, channelMode, skip, n, source, output, error, progress,
                                progressFrom, progressTo, abort, ticks, samplesTimed, secondOutput);
}

bool renderTimedFloat (juce::AudioPluginInstance* processor, int blockSize, int channelMode, int skip, int n,
                       const VhSampleSource& source, std::vector<double>& output, juce::String& error,
                       std::atomic<float>* progress, float progressFrom, float progressTo, const VhAbortTest& abort,
                       std::int64_t* ticks, std::int64_t* samplesTimed, std::vector<double>* secondOutput)
{
    return timedRender<float> (*processor, blockSize, channelMode, skip, n, source, output, error, progress,
                               progressFrom, progressTo, abort, ticks, samplesTimed, secondOutput);
}

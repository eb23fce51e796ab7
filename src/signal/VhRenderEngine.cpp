#include "signal/VhRenderEngine.h"

#include "signal/VhBlockRunner.h"

#include <algorithm>
#include <cmath>

namespace
{
template <typename Sample>
bool vectorRender (juce::AudioPluginInstance& processor, const std::vector<double>& input, int n, int blockSize,
                   int mode, std::vector<double>& output, juce::String& error, std::atomic<float>* progress,
                   float from, float to, const VhAbortTest& abort)
{
    processor.reset();
    output.clear();
    output.reserve ((size_t) juce::jmax (0, n));
    VhBlockRunner<Sample> runner (processor, { blockSize, mode, {} });
    const VhBlockLoop loop { n, abort, progress, from, to };

    const auto feed = [&] (VhBlockRunner<Sample>& r, std::int64_t start)
    {
        r.feed ([&] (int i)
                {
                    const auto k = (size_t) (start + i);
                    return k < input.size() ? input[k] : 0.0;
                });
    };
    const auto take = [&] (VhBlockRunner<Sample>& r, const VhPlayedBlock& block)
    {
        const size_t first = r.keep (0, block.count, mode, output);
        for (size_t i = first; i < output.size(); ++i)
        {
            if (! std::isfinite (output[i]))
            {
                output.resize (i); // what was kept before the bad sample
                error = VhRenderText::nonFinite;
                return false;
            }
        }
        return true;
    };
    return vhPlayBlocks (runner, loop, feed, take, error);
}

template <typename Sample>
bool timedRender (juce::AudioPluginInstance& processor, int blockSize, int mode, int skip, int n,
                  const VhSampleSource& source, std::vector<double>& output, juce::String& error,
                  std::atomic<float>* progress, float from, float to, const VhAbortTest& abort,
                  VhBlockTimes* blockTimes, std::vector<double>* second, int secondLength)
{
    output.clear();
    output.reserve ((size_t) juce::jmax (0, n));
    secondLength = secondLength < 0 ? juce::jmax (0, n) : juce::jmin (secondLength, n);
    if (second != nullptr)
    {
        second->clear();
        second->reserve ((size_t) secondLength);
    }
    if (n <= 0)
        return true;

    const int secondMode = mode == VhChannelMode::left ? VhChannelMode::right : VhChannelMode::left;
    VhBlockRunner<Sample> runner (processor, { blockSize, mode, {} });
    const VhBlockLoop loop { (std::int64_t) juce::jmax (0, skip) + n, abort, progress, from, to, blockTimes != nullptr };
    bool allWithinLimit = true; // false for a sample above 100.0 or not finite (NaN fails every comparison)

    const auto* periodic = source.template target<VhPeriodicSamples>();
    const auto feed = [&] (VhBlockRunner<Sample>& r, std::int64_t start)
    {
        if (periodic != nullptr)
            r.feedPeriodic (*periodic, start);
        else
            r.feed ([&] (int i) { return source (start + i); });
    };
    const auto take = [&] (VhBlockRunner<Sample>& r, const VhPlayedBlock& block)
    {
        if (blockTimes != nullptr)
            blockTimes->add (block.ticks, block.scheduler);
        // The skip may end inside a block.
        const int begin = (int) juce::jlimit<std::int64_t> (0, block.count, (std::int64_t) skip - block.start);
        r.keep (begin, block.count - begin, mode, output);
        allWithinLimit &= r.keptWithin (begin, block.count - begin, mode, (Sample) 100.0);
        if (second != nullptr)
            r.keep (begin, juce::jmin (block.count - begin, secondLength - (int) second->size()), secondMode, *second);
        return true;
    };
    if (! vhPlayBlocks (runner, loop, feed, take, error))
        return false;

    // The output is judged once it is complete: a non-finite sample first, then the limit.
    if (! allWithinLimit)
    {
        const bool nonFinite = std::any_of (output.begin(), output.end(), [] (double y) { return ! std::isfinite (y); });
        error = nonFinite ? VhRenderText::nonFinite : VhRenderText::implausible;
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
                  VhBlockTimes* blockTimes, std::vector<double>* secondOutput, int secondLength)
{
    return timedRender<double> (*processor, blockSize, channelMode, skip, n, source, output, error, progress,
                                progressFrom, progressTo, abort, blockTimes, secondOutput, secondLength);
}

bool renderTimedFloat (juce::AudioPluginInstance* processor, int blockSize, int channelMode, int skip, int n,
                       const VhSampleSource& source, std::vector<double>& output, juce::String& error,
                       std::atomic<float>* progress, float progressFrom, float progressTo, const VhAbortTest& abort,
                       VhBlockTimes* blockTimes, std::vector<double>* secondOutput, int secondLength)
{
    return timedRender<float> (*processor, blockSize, channelMode, skip, n, source, output, error, progress,
                               progressFrom, progressTo, abort, blockTimes, secondOutput, secondLength);
}

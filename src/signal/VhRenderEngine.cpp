/*
 * Plays a stimulus through a plug-in block by block and collects the output as doubles, whatever
 * the processing precision. Two templates hold the work, and the public functions pick the sample
 * type. Both templates hand vhPlayBlocks a feed step that fills a block and a take step that
 * stores what came out. The vector render checks samples as they arrive and refuses a bad block,
 * while the timed one gathers flags and judges them after the last block, so a loud sample does
 * not cut the timing short.
 */
#include "signal/VhRenderEngine.h"

#include "signal/VhBlockRunner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
template <typename Sample>
bool vectorRender (juce::AudioPluginInstance& processor, const std::vector<double>& input, int n, int blockSize,
                   int mode, std::vector<double>& output, juce::String& error, std::atomic<float>* progress,
                   float from, float to, const VhAbortTest& abort)
{
    // Clears what earlier audio left in the plug-in, such as tails; timedRender leaves that state
    // alone.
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
        // keep appends to output and gives the index of the first new sample, so a sample is
        // tested once, in the block that brought it.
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

/** Output samples start .. start + count - 1 of the block, the kept range's samples at .. at +
    count - 1, taken as the repeat check says: those of the first window into output, those of the
    second compared with the first window's or, once one differs, into its differing samples, the
    rest dropped. A sample that is not finite among those not kept here sets *nonFinite. */
template <typename Sample>
void keepRepeatChecked (const VhBlockRunner<Sample>& r, int start, int count, int at, int mode,
                        std::vector<double>& output, VhRepeatCheck& repeat, bool* nonFinite)
{
    // Its storage stays between calls, so it is not allocated afresh for each block.
    thread_local std::vector<double> part;
    const int end = at + count;
    // The first window's part.
    if (const int first = std::min (end, repeat.window) - at; first > 0)
        r.keep (start, first, mode, output);
    // The second window's part.
    const int from = std::max (at, repeat.hop), to = std::min (end, repeat.hop + repeat.window);
    // With window 100, hop 300 and a block covering 250 to 349, from is 300 and to is 350: the
    // samples from start + 50 on are the second window's first 50.
    if (from < to)
    {
        part.clear();
        r.keep (start + (from - at), to - from, mode, part);
        // Points one hop back, into the first window. As the hop is at least the window, those
        // samples are in output by now, but only because the first window's part is kept before
        // this one when a block spans both.
        const double* before = output.data() + (from - repeat.hop);
        // The bytes are compared, not the values: 0.0 and -0.0 count as different, and NaNs with
        // the same bits as equal.
        if (repeat.repeated && std::memcmp (part.data(), before, part.size() * sizeof (double)) != 0)
        {
            repeat.repeated = false;
            repeat.differing.reserve ((size_t) repeat.window);
            // The samples before this part matched, so the first window supplies them: if the part
            // begins 50 samples into the window, output[0] to output[49] are copied, and the
            // insert below adds the part itself. Later parts are then appended without a
            // comparison.
            repeat.differing.assign (before - (from - repeat.hop), before);
        }
        if (! repeat.repeated)
            repeat.differing.insert (repeat.differing.end(), part.begin(), part.end());
    }
    // The samples between the windows, which only the limit's test reads.
    if (nonFinite != nullptr)
        for (int i = std::max (at, repeat.window); i < std::min (end, repeat.hop); ++i)
            *nonFinite |= ! std::isfinite (r.kept (start + (i - at)));
}

// Output sample 0 is the plug-in's sample number skip. The vectors are emptied before the early
// return, so a request for 0 samples leaves no old ones behind.
template <typename Sample>
bool timedRender (juce::AudioPluginInstance& processor, int blockSize, int mode, int skip, int n,
                  const VhSampleSource& source, std::vector<double>& output, juce::String& error,
                  std::atomic<float>* progress, float from, float to, const VhAbortTest& abort,
                  VhBlockTimes* blockTimes, std::vector<double>* second, int secondLength, VhRepeatCheck* repeat)
{
    output.clear();
    output.reserve ((size_t) juce::jmax (0, repeat != nullptr ? std::min (n, repeat->window) : n));
    if (repeat != nullptr)
    {
        repeat->repeated = true;
        repeat->differing.clear();
    }
    // For a positive n this ends up between 0 and n: a negative length asks for everything, a
    // longer one is cut.
    secondLength = secondLength < 0 ? juce::jmax (0, n) : juce::jmin (secondLength, n);
    if (second != nullptr)
    {
        second->clear();
        second->reserve ((size_t) secondLength);
    }
    if (n <= 0)
        return true;

    // Any mode other than left is paired with left.
    const int secondMode = mode == VhChannelMode::left ? VhChannelMode::right : VhChannelMode::left;
    VhBlockRunner<Sample> runner (processor, { blockSize, mode, {} });
    const VhBlockLoop loop { (std::int64_t) juce::jmax (0, skip) + n, abort, progress, from, to, blockTimes != nullptr };
    bool allWithinLimit = true; // false for a sample above 100.0 or not finite (NaN fails every comparison)
    bool droppedNonFinite = false; // a sample the repeat check dropped was not finite

    // A source that wraps a VhPeriodicSamples goes to the runner whole, which spares a call
    // through the source for each sample.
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
        // Blocks inside the skip are timed as well.
        if (blockTimes != nullptr)
            blockTimes->add (block.ticks, block.scheduler);
        // The skip may end inside a block.
        const int begin = (int) juce::jlimit<std::int64_t> (0, block.count, (std::int64_t) skip - block.start);
        // With a skip of 700 and blocks of 512, begin is 512 in the first block, which keeps
        // nothing, and 188 in the second, which keeps 324. The test comes before the repeat check,
        // so it also covers the samples that check drops.
        const bool within = r.keptWithin (begin, block.count - begin, mode, (Sample) 100.0);
        allWithinLimit &= within;
        // The position passed on counts from the first kept sample: 512 + 188 - 700 = 0 in that
        // second block.
        if (repeat == nullptr)
            r.keep (begin, block.count - begin, mode, output);
        else
            keepRepeatChecked (r, begin, block.count - begin, (int) (block.start + begin - skip), mode, output, *repeat,
                               within ? nullptr : &droppedNonFinite);
        // The count falls to 0 once second holds secondLength samples.
        if (second != nullptr)
            r.keep (begin, juce::jmin (block.count - begin, secondLength - (int) second->size()), secondMode, *second);
        return true;
    };
    if (! vhPlayBlocks (runner, loop, feed, take, error))
        return false;

    // The output is judged once it is complete: a non-finite sample first, then the limit.
    if (! allWithinLimit)
    {
        // The limit flag does not say which kind of sample failed, so the stored samples are
        // searched again; the dropped ones are gone, which is why droppedNonFinite was noted on
        // the way.
        const auto notFinite = [] (double y) { return ! std::isfinite (y); };
        const bool nonFinite = droppedNonFinite || std::any_of (output.begin(), output.end(), notFinite)
                               || (repeat != nullptr && std::any_of (repeat->differing.begin(), repeat->differing.end(), notFinite));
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
                  VhBlockTimes* blockTimes, std::vector<double>* secondOutput, int secondLength,
                  VhRepeatCheck* repeatCheck)
{
    // The processor is dereferenced here, so it must not be null.
    return timedRender<double> (*processor, blockSize, channelMode, skip, n, source, output, error, progress,
                                progressFrom, progressTo, abort, blockTimes, secondOutput, secondLength, repeatCheck);
}

bool renderTimedFloat (juce::AudioPluginInstance* processor, int blockSize, int channelMode, int skip, int n,
                       const VhSampleSource& source, std::vector<double>& output, juce::String& error,
                       std::atomic<float>* progress, float progressFrom, float progressTo, const VhAbortTest& abort,
                       VhBlockTimes* blockTimes, std::vector<double>* secondOutput, int secondLength,
                       VhRepeatCheck* repeatCheck)
{
    return timedRender<float> (*processor, blockSize, channelMode, skip, n, source, output, error, progress,
                               progressFrom, progressTo, abort, blockTimes, secondOutput, secondLength, repeatCheck);
}

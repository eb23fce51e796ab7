#include "analyzers/VhCurveRenders.h"

#include "signal/VhChannelMode.h"
#include "signal/VhFiniteSamples.h"

#include <algorithm>

namespace
{
// Appends a block's output samples from .. to - 1 as the channel mode keeps them. A channel kept
// as it is goes in as one range; a mid or side sum is written once, with no zeros written first.
void appendKept (const VhBlockRunner<float>& block, int from, int to, std::vector<float>& dest)
{
    if (to <= from)
        return;
    const float* l = block.channelSamples (0);
    const float* r = block.channelSamples (1);
    switch (block.channelMode())
    {
        case VhChannelMode::right: dest.insert (dest.end(), r + from, r + to); return;
        case VhChannelMode::mid:
            for (int i = from; i < to; ++i)
                dest.push_back ((l[i] + r[i]) * 0.5f);
            return;
        case VhChannelMode::side:
            for (int i = from; i < to; ++i)
                dest.push_back ((l[i] - r[i]) * 0.5f);
            return;
        default: dest.insert (dest.end(), l + from, l + to); return;
    }
}

// Appends a block's samples from .. to - 1 of one output channel, as appendKept writes its own.
void appendChannel (const VhBlockRunner<float>& block, int channel, int from, int to, std::vector<float>& dest)
{
    if (to <= from)
        return;
    const float* samples = block.channelSamples (channel);
    dest.insert (dest.end(), samples + from, samples + to);
}
} // namespace

bool renderSweep (VhBlockRunner<float>& runner, const VhSweepRender& render, VhSweepCapture& capture,
                  juce::String& error)
{
    const auto w = (std::int64_t) render.preRoll.size();
    const auto r = (std::int64_t) render.sweep.size();
    const auto source = [&] (std::int64_t n) {
        if (n < w)
            return render.preRoll[(size_t) n];
        return n < w + r ? render.sweep[(size_t) (n - w)] : 0.0f;
    };

    capture.samples.clear();
    capture.samples.reserve ((size_t) render.captureLength);
    capture.finite = true;
    capture.blockTimes = {};
    const VhBlockLoop loop { w + render.captureLength, render.cancel, render.progress,
                             render.progressFrom, render.progressTo, true };

    const auto feed = [&] (VhBlockRunner<float>& block, std::int64_t start)
    {
        // A block that lies wholly within the sweep is read straight from it.
        if (start >= w && start + block.blockSize() <= w + r)
        {
            const float* const from = render.sweep.data() + (start - w);
            block.feed ([from] (int i) { return from[i]; });
        }
        else
        {
            block.feed ([&] (int i) { return source (start + i); });
        }
    };
    const auto take = [&] (VhBlockRunner<float>& block, const VhPlayedBlock& played)
    {
        if (played.start >= w)
            capture.blockTimes.add (played.ticks, played.scheduler);
        // The pre-roll may end inside a block. The block's kept samples are checked while they
        // are in the cache.
        const auto before = capture.samples.size();
        appendKept (block, (int) std::clamp<std::int64_t> (w - played.start, 0, played.count), played.count, capture.samples);
        capture.finite = capture.finite && vhAllFinite (capture.samples.data() + before, (int) (capture.samples.size() - before));
        return true;
    };
    return vhPlayBlocks (runner, loop, feed, take, error);
}

bool renderPeriodic (VhBlockRunner<float>& runner, const VhPeriodicRender& render, VhPeriodicCapture& capture)
{
    const auto p = (std::int64_t) render.period.size();
    const std::int64_t firstKept = std::max (0, render.latency) + 3 * p;

    capture.first.clear();
    capture.second.clear();
    capture.other.clear();
    const VhBlockLoop loop { firstKept + 2 * p, render.cancel };

    // A block that lies wholly within one pass of the period is read straight from it.
    const float* const period = render.period.data();
    const auto feed = [&] (VhBlockRunner<float>& block, std::int64_t start)
    {
        const auto at = start % p;
        if (at + block.blockSize() <= p)
        {
            const float* const from = period + at;
            block.feed ([from] (int i) { return from[i]; });
        }
        else
        {
            block.feed ([&] (int i) { return period[(at + i) % p]; });
        }
    };
    capture.first.reserve ((size_t) p);
    capture.second.reserve ((size_t) p);
    if (render.otherChannel >= 0)
        capture.other.reserve ((size_t) p);
    // Each block's samples split into those before the first kept period, those of the first and
    // those of the second; the settling periods are not looked at sample by sample.
    const auto take = [&] (VhBlockRunner<float>& block, const VhPlayedBlock& played)
    {
        const auto within = [&] (std::int64_t n) { return (int) std::clamp<std::int64_t> (n - played.start, 0, played.count); };
        const int firstFrom = within (firstKept), secondFrom = within (firstKept + p);
        appendKept (block, firstFrom, secondFrom, capture.first);
        if (render.otherChannel >= 0)
            appendChannel (block, render.otherChannel, firstFrom, secondFrom, capture.other);
        appendKept (block, secondFrom, played.count, capture.second);
        return true;
    };
    juce::String cancelled; // a cancel answers with empty captures
    if (vhPlayBlocks (runner, loop, feed, take, cancelled))
        return true;
    capture = {};
    return false;
}

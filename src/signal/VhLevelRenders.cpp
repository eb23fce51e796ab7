#include "signal/VhLevelRenders.h"

#include "core/VhPlayHead.h"
#include "signal/VhChannelMode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

VhSidechainFeed VhSidechainFeed::none (const juce::AudioProcessor& processor)
{
    VhSidechainFeed feed;
    feed.bufferChannels = std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() });
    return feed;
}

void VhStepStats::add (double y)
{
    maxPositive = std::max (maxPositive, y);
    maxNegative = std::max (maxNegative, -y);
    sumSquares += y * y;
    ++count;
}

double VhStepStats::reading() const
{
    switch (detector)
    {
        case 0: return maxPositive;
        case 1: return maxNegative;
        case 2: return std::max (maxPositive, maxNegative);
        case 3: return count < 1 ? 0.0 : std::sqrt (sumSquares / count);
        default: return maxPositive;
    }
}

int VhStaircase::levelIndex (std::int64_t n) const
{
    if (n < settle)
        return 0;
    const int k = (int) std::min<std::int64_t> ((n - settle) / stepLength, steps - 1);
    return k < upSteps ? k : 2 * upSteps - k - 2;
}

double VhStaircase::amplitude (std::int64_t n) const
{
    return std::pow (10.0, (startDb + levelIndex (n) * stepDb) / 20.0);
}

double VhLevelBurst::amplitude (std::int64_t n) const
{
    if (n < burstStart)
        return lowAmplitude;
    return n < burstStart + burstLength ? highAmplitude : afterAmplitude;
}

double keptOutputSample (const juce::AudioBuffer<float>& buffer, int channelMode, int i)
{
    const double l = buffer.getSample (0, i), r = buffer.getSample (1, i);
    switch (channelMode)
    {
        case VhChannelMode::right: return r;
        case VhChannelMode::mid: return (l + r) / 2.0;
        case VhChannelMode::side: return (l - r) / 2.0;
        default: return l;
    }
}

namespace
{
/** The block loop every render shares: amplitude(n) schedules the sine, collect(n, y) receives
    every kept output sample with n below the total. */
template <typename Schedule, typename Collect>
bool playSchedule (const VhLevelRender& r, Schedule&& amplitude, Collect&& collect)
{
    const auto& feed = r.feed;
    const int channels = std::max (2, feed.bufferChannels);
    juce::AudioBuffer<float> buffer (channels, r.blockSize);
    buffer.clear();
    juce::MidiBuffer midi;

    const double omega = 2.0 * std::numbers::pi * r.frequencyHz / r.sampleRate;
    const bool side = r.channelMode == VhChannelMode::side;
    const int lastSidechain = std::min (channels, feed.firstChannel + feed.channelCount);

    for (std::int64_t start = 0; start < r.totalSamples; start += r.blockSize)
    {
        if (r.cancel && r.cancel())
            return false;

        for (int i = 0; i < r.blockSize; ++i)
        {
            const auto n = start + i;
            const double s = std::sin (omega * (double) n);
            const auto scheduled = (float) ((n < r.totalSamples ? amplitude (n) : 0.0) * s);
            const auto main = feed.enabled ? (float) (feed.mainAmplitude * s) : scheduled;
            buffer.setSample (0, i, main);
            buffer.setSample (1, i, side ? -main : main);
            if (feed.enabled)
                for (int c = std::max (0, feed.firstChannel); c < lastSidechain; ++c)
                    buffer.setSample (c, i, scheduled);
        }

        r.processor.processBlock (buffer, midi);
        midi.clear();
        VhPlayHead::advance (r.processor, r.blockSize);

        for (int i = 0; i < r.blockSize && start + i < r.totalSamples; ++i)
            collect (start + i, keptOutputSample (buffer, r.channelMode, i));

        if (r.progress != nullptr)
        {
            const auto played = (float) std::clamp ((double) (start + r.blockSize) / (double) r.totalSamples, 0.0, 1.0);
            r.progress->exchange (r.progressFrom + (r.progressTo - r.progressFrom) * played);
        }
    }
    return true;
}

/** The step whose measured end plays sample n, or -1 outside every measured end. */
int measuredStep (const VhStaircase& stairs, std::int64_t n)
{
    if (n < stairs.settle || (n - stairs.settle) % stairs.stepLength < stairs.stepLength - stairs.window)
        return -1;
    return (int) std::min<std::int64_t> ((n - stairs.settle) / stairs.stepLength, stairs.steps - 1);
}

void addTo (std::vector<VhStepStats>& stats, int index, double y)
{
    if (index >= 0 && index < (int) stats.size())
        stats[(size_t) index].add (y);
}
} // namespace

bool renderStaircase (const VhLevelRender& render, const VhStaircase& stairs,
                      std::vector<VhStepStats>& up, std::vector<VhStepStats>& down, bool& nonFinite)
{
    return playSchedule (render, [&] (std::int64_t n) { return stairs.amplitude (n); },
                         [&] (std::int64_t n, double y)
                         {
                             if (! std::isfinite (y))
                             {
                                 nonFinite = true;
                                 return;
                             }
                             const int k = measuredStep (stairs, n);
                             if (k < 0)
                                 return;
                             if (k < stairs.upSteps)
                                 addTo (up, k, y);
                             else
                                 addTo (down, 2 * stairs.upSteps - k - 2, y);
                         });
}

bool renderStaircasePeaks (const VhLevelRender& render, const VhStaircase& stairs, std::vector<VhStepStats>& steps)
{
    auto rising = stairs;
    rising.upSteps = stairs.steps;
    return playSchedule (render, [&] (std::int64_t n) { return rising.amplitude (n); },
                         [&] (std::int64_t n, double y)
                         {
                             if (std::isfinite (y))
                                 addTo (steps, measuredStep (rising, n), y);
                         });
}

bool renderSilencePeak (const VhLevelRender& render, double& peak)
{
    peak = 0.0;
    return playSchedule (render, [] (std::int64_t) { return 0.0; },
                         [&] (std::int64_t n, double y)
                         {
                             if (std::isfinite (y) && n >= render.totalSamples / 2)
                                 peak = std::max (peak, std::abs (y));
                         });
}

bool renderLevelBurst (const VhLevelRender& render, const VhLevelBurst& burst,
                       std::vector<double>& input, std::vector<double>& output, bool& nonFinite)
{
    input.assign ((size_t) std::max (0, burst.bins), 0.0);
    output.assign ((size_t) std::max (0, burst.bins), 0.0);
    const auto binOf = [&] (std::int64_t offset)
    { return (size_t) std::min<std::int64_t> (offset / burst.binLength, burst.bins - 1); };

    return playSchedule (render, [&] (std::int64_t n) { return burst.amplitude (n); },
                         [&] (std::int64_t n, double y)
                         {
                             if (! std::isfinite (y))
                             {
                                 nonFinite = true;
                                 return;
                             }
                             if (burst.bins < 1)
                                 return;
                             const auto in = n - burst.envelopeStart;
                             if (in >= 0 && in < burst.envelopeLength)
                                 input[binOf (in)] = std::max (input[binOf (in)], burst.amplitude (n));
                             const auto out = n - burst.latency - burst.envelopeStart;
                             if (out >= 0 && out < burst.envelopeLength)
                                 output[binOf (out)] = std::max (output[binOf (out)], std::abs (y));
                         });
}

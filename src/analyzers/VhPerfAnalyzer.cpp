#include "analyzers/VhPerfAnalyzer.h"

#include "core/VhPluginSlot.h"
#include "signal/VhBlockRunner.h"
#include "signal/VhBlockTimes.h"
#include "signal/VhChannelMode.h"
#include "signal/VhPeriodicSine.h"
#include "signal/VhPerformanceCounter.h"
#include "signal/VhSineTable.h"
#include "signal/VhSlotRender.h"

#include <algorithm>
#include <cmath>

namespace
{
void prepareAt (juce::AudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.releaseResources();
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** Least-squares line through (block size, ns per block): the slope is the cost per sample, the
    intercept the fixed cost per block. */
void fitCostSplit (VhPerfResult& result)
{
    const auto n = (double) result.blockSizes.size();
    if (n < 2)
        return;

    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < result.blockSizes.size(); ++i)
    {
        const double x = result.blockSizes[i];
        const double y = x * result.nsPerSample[i];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }

    const double denominator = n * sxx - sx * sx;
    if (std::abs (denominator) <= 1e-9)
        return;
    const double slope = (n * sxy - sx * sy) / denominator;
    result.perSampleNs = std::max (0.0, slope);
    result.perBlockUs = std::max (0.0, (sy - slope * sx) / n / 1000.0);
}

void addTimingNote (VhPerfResult& result, const juce::String& note)
{
    if (note.isNotEmpty())
        result.cpuNote << (result.cpuNote.isEmpty() ? "" : " ") << note;
}
} // namespace

bool timeBlocks (juce::AudioProcessor& processor, int blockSize, int channelMode, VhSineTable& tone, double amplitude,
                 int warmUpSamples, int timedSamples,
                 double& meanNsPerSample, double& p95NsPerSample, double& slowestBlockMs, juce::String& note,
                 juce::String& error, const std::function<bool()>& abort)
{
    // The blocks that start inside the timed length are the ones planned. Blocks the scheduler
    // interrupted are set aside and made up for by at most three times as many blocks again:
    // on a machine whose every core is wanted, a long block loses the processor more often
    // than not.
    const std::int64_t timedEnd = (std::int64_t) warmUpSamples + timedSamples;
    const std::int64_t firstTimed = ((std::int64_t) warmUpSamples + blockSize - 1) / blockSize * blockSize;
    const int planned = firstTimed < timedEnd ? (int) ((timedEnd - firstTimed + blockSize - 1) / blockSize) : 0;

    VhBlockRunner<float> runner (processor, { blockSize, channelMode, {} });
    constexpr int extraLengths = 3;
    VhBlockLoop loop { timedEnd + (std::int64_t) extraLengths * planned * blockSize, abort };
    loop.watchScheduler = true;

    VhBlockTimes blockTimes (planned);
    blockTimes.reserve ((size_t) ((1 + extraLengths) * planned + 1));

    bool nonFinite = false;
    bool enough = false;

    const auto feed = [&] (VhBlockRunner<float>& r, std::int64_t start)
    {
        if (amplitude <= 0.0)
        {
            r.feed ([] (int) { return 0.0f; });
            return;
        }
        const double* sine = tone.values (start, blockSize);
        r.feed ([&] (int i) { return (float) (sine[i] * amplitude); });
    };
    const auto take = [&] (VhBlockRunner<float>& r, const VhPlayedBlock& block)
    {
        if (block.start >= warmUpSamples)
            blockTimes.add (block.ticks, block.scheduler);
        // Both main channels count, over the whole block: a plug-in that breaks only on the right
        // is still broken.
        nonFinite = nonFinite || ! r.mainChannelsFinite (r.blockSize());
        enough = blockTimes.complete();
        return ! enough;
    };
    if (! vhPlayBlocks (runner, loop, feed, take, error) && ! enough)
        return false;

    if (nonFinite)
    {
        error = VhRenderText::nonFinite;
        return false;
    }
    if (blockTimes.addedCount() == 0)
    {
        error = "nothing measured";
        return false;
    }

    std::vector<double> times;
    times.reserve (blockTimes.ticks().size());
    for (const auto ticks : blockTimes.ticks())
        times.push_back ((double) ticks / (double) vhPerformanceTicksPerSecond);
    std::sort (times.begin(), times.end());
    const size_t n = times.size();
    const size_t keep = std::max<size_t> (1, n - n / 20);
    double sum = 0.0;
    for (size_t i = 0; i < keep; ++i)
        sum += times[i];

    meanNsPerSample = sum / (double) keep * 1e9 / blockSize;
    p95NsPerSample = times[std::min (n - 1, (size_t) ((double) n * 0.95))] * 1e9 / blockSize;
    slowestBlockMs = times[n - 1] * 1000.0;
    note = blockTimes.note ("blocks of " + juce::String (blockSize) + (amplitude > 0.0 ? " samples" : " samples of silence"));
    return true;
}

VhPerfResult VhPerfAnalyzer::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                  const std::function<bool()>& cancel)
{
    VhPerfResult result;
    const VhPluginSlot::Access access (slot);
    fillResultHead (result, access, params.sampleRate);
    result.channel = channelModeName (params.channelMode);

    auto* processor = access.processor();
    if (processor == nullptr)
    {
        result.error = VhSlotRender::noPluginText;
        return result;
    }

    const double amplitude = std::pow (10.0, params.levelDb / 20.0);
    const double rate = params.sampleRate;
    const int slotBlockSize = access.blockSize();

    // Whatever happens, the processor goes back to the slot's own block size before the lock
    // is left. A processor that runs other plug-ins (a chain, A minus B) prepares them with it,
    // so none of them ever gets a block larger than it was prepared for.
    struct Restore
    {
        juce::AudioProcessor& processor;
        double rate;
        int blockSize;
        ~Restore() { prepareAt (processor, rate, blockSize); }
    } restore { *processor, rate, slotBlockSize };

    // Every pass plays the same tone from sample 0 on, whatever its block size: its values are
    // worked out once, the periodic way, and kept for the run.
    VhPeriodicSine sine (2.0 * juce::MathConstants<double>::pi * params.frequency / rate);
    VhSineTable tone (sine);
    const auto sizes = params.blockSizes;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        const int b = sizes[i];
        prepareAt (*processor, rate, b);
        processor->reset();

        double mean = 0, p95 = 0, slowest = 0;
        juce::String note;
        if (! timeBlocks (*processor, b, params.channelMode, tone, amplitude, (int) (0.25 * rate), (int) (params.seconds * rate),
                          mean, p95, slowest, note, result.error, cancel))
            return result;
        addTimingNote (result, note);

        const double percent = mean / (1e9 / rate) * 100.0;
        result.blockSizes.push_back ((float) b);
        result.nsPerSample.push_back ((float) mean);
        result.p95NsPerSample.push_back ((float) p95);
        result.percentOfRealtime.push_back ((float) percent);
        if (b == 512)
        {
            result.nsPerSampleAt512 = mean;
            result.percentOfRealtimeAt512 = percent;
            result.slowestBlockMsAt512 = slowest;
        }

        if (progress != nullptr)
            progress->store ((float) (i + 1) / (float) (sizes.size() + 1));
    }

    if (result.nsPerSampleAt512 <= 0.0 && ! result.nsPerSample.empty())
    {
        result.nsPerSampleAt512 = result.nsPerSample.back();
        result.percentOfRealtimeAt512 = result.percentOfRealtime.back();
    }

    fitCostSplit (result);

    prepareAt (*processor, rate, 512);
    processor->reset();

    double toneMean = 0, unusedP95 = 0, unusedSlowest = 0;
    double silenceMean = 0, silenceP95 = 0;
    juce::String toneNote, silenceNote;
    if (timeBlocks (*processor, 512, params.channelMode, tone, amplitude, (int) (0.25 * rate), (int) rate, toneMean,
                    unusedP95, unusedSlowest, toneNote, result.error, cancel)
        && timeBlocks (*processor, 512, params.channelMode, tone, 0.0, (int) (0.1 * rate),
                       (int) (params.silenceSeconds * rate), silenceMean, silenceP95, unusedSlowest, silenceNote,
                       result.error, cancel))
    {
        addTimingNote (result, toneNote);
        addTimingNote (result, silenceNote);
        result.silenceRatio = toneMean > 0.0 ? std::max (silenceP95, silenceMean) / toneMean : 1.0;
        result.latencySamples = vhReportedLatency (*processor);
        if (progress != nullptr)
            progress->store (1.0f);
    }
    return result;
}

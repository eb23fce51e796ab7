#include "signal/VhRenderEngine.h"

#include "core/VhPlayHead.h"
#include "signal/VhChannelMode.h"
#include "signal/VhPerformanceCounter.h"

#include <cmath>

namespace
{
const char* const abortedText = "aborted";
const char* const nonFiniteText = "plugin produced non-finite output (NaN/inf)";
const char* const implausibleText = "plugin produced implausible output (> +40 dBFS)";

/** The sample kept from the output by the channel mode, computed in the render's precision. */
template <typename Sample>
double keptSample (const juce::AudioBuffer<Sample>& buffer, int i, int mode)
{
    const Sample left = buffer.getSample (0, i);
    const Sample right = buffer.getSample (1, i);
    switch (mode)
    {
        case VhChannelMode::right: return (double) right;
        case VhChannelMode::mid:   return (double) ((Sample) ((right + left) * (Sample) 0.5));
        case VhChannelMode::side:  return (double) ((Sample) ((left - right) * (Sample) 0.5));
        default:                   return (double) left;
    }
}

/** Writes x into the two input channels: the second gets -x in side mode. */
template <typename Sample>
void writeInput (juce::AudioBuffer<Sample>& buffer, int i, double x, int mode)
{
    const Sample narrowed = (Sample) x;
    buffer.setSample (0, i, narrowed);
    buffer.setSample (1, i, mode == VhChannelMode::side ? -narrowed : narrowed);
}

template <typename Sample>
juce::AudioBuffer<Sample> makeWorkBuffer (const juce::AudioPluginInstance& processor, int blockSize)
{
    const int channels = juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<Sample> buffer (channels, blockSize);
    buffer.clear();
    return buffer;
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
    output.clear();
    output.reserve ((size_t) juce::jmax (0, n));

    auto buffer = makeWorkBuffer<Sample> (processor, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;

    while ((int) output.size() < n)
    {
        if (abort && abort())
        {
            error = abortedText;
            return false;
        }

        for (int i = 0; i < blockSize; ++i)
        {
            const size_t index = position + (size_t) i;
            writeInput (buffer, i, index < input.size() ? input[index] : 0.0, mode);
        }

        processor.processBlock (buffer, midi);
        VhPlayHead::advance (processor, buffer.getNumSamples());
        midi.clear();
        position += (size_t) blockSize;

        for (int i = 0; i < blockSize && (int) output.size() < n; ++i)
        {
            const double y = keptSample (buffer, i, mode);
            if (! std::isfinite (y))
            {
                error = nonFiniteText;
                return false;
            }
            output.push_back (y);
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
    output.clear();
    output.reserve ((size_t) juce::jmax (0, n));
    if (second != nullptr)
        second->clear();
    const int secondMode = mode == VhChannelMode::left ? VhChannelMode::right : VhChannelMode::left;

    auto buffer = makeWorkBuffer<Sample> (processor, blockSize);
    juce::MidiBuffer midi;
    std::int64_t fed = 0;
    int dropped = 0;

    while (n > 0 && (int) output.size() < n)
    {
        if (abort && abort())
        {
            error = abortedText;
            return false;
        }

        for (int i = 0; i < blockSize; ++i)
            writeInput (buffer, i, source (fed + i), mode);
        fed += blockSize;

        const auto t0 = vhPerformanceTicks();
        processor.processBlock (buffer, midi);
        VhPlayHead::advance (processor, buffer.getNumSamples());
        if (ticks != nullptr)
        {
            *ticks += vhPerformanceTicks() - t0;
            if (samplesTimed != nullptr)
                *samplesTimed += blockSize;
        }
        midi.clear();

        for (int i = 0; i < blockSize && (int) output.size() < n; ++i)
        {
            if (dropped < skip)
            {
                ++dropped;
                continue;
            }
            output.push_back (keptSample (buffer, i, mode));
            if (second != nullptr)
                second->push_back (keptSample (buffer, i, secondMode));
        }

        storeProgress (progress, from, to, (float) fed / (float) ((std::int64_t) n + skip));
    }

    double largest = 0.0;
    for (const double y : output)
    {
        if (! std::isfinite (y))
        {
            error = nonFiniteText;
            return false;
        }
        largest = std::max (largest, std::abs (y));
    }
    if (largest > 100.0)
    {
        error = implausibleText;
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

#include "analyzers/VhChecksRun.h"

#include "analyzers/VhChecksSignals.h"
#include "core/VhPlayHead.h"
#include "core/VhPluginSlot.h"
#include "signal/VhChannelMode.h"

#include <algorithm>
#include <cmath>

namespace
{
// A latency change travels plug-in -> its message queue -> host -> host's message queue: a few
// hops, each of which a round of message delivery completes.
constexpr int deliveryRounds = 3;
constexpr int messagePumpMs = 100;
constexpr int workerWaitMs = 1000;

int bufferChannels (const juce::AudioPluginInstance& processor)
{
    return std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() });
}

float keptSample (const juce::AudioBuffer<float>& buffer, int channelMode, int i)
{
    const float left = buffer.getSample (0, i);
    const float right = buffer.getSample (1, i);
    switch (channelMode)
    {
        case VhChannelMode::right: return right;
        case VhChannelMode::mid:   return (left + right) * 0.5f;
        case VhChannelMode::side:  return (left - right) * 0.5f;
        default:                   return left;
    }
}

void waitForMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return;

    if (mm->isThisTheMessageThread())
    {
        mm->runDispatchLoopUntil (messagePumpMs);
        return;
    }

    for (int round = 0; round < deliveryRounds; ++round)
    {
        auto delivered = std::make_shared<juce::WaitableEvent>();
        if (! juce::MessageManager::callAsync ([delivered] { delivered->signal(); }))
            return;
        if (! delivered->wait (workerWaitMs))
            return;
    }
}
} // namespace

void VhChecksRun::storeProgress (float value) const
{
    if (progress != nullptr)
        progress->store (value);
}

bool VhChecksRun::abort()
{
    result.error = "aborted";
    return false;
}

bool VhChecksRun::renderThroughSlot (int64_t count, const Source& source, const Sink& sink, float from, float to)
{
    const int blockSize = params.blockSize;
    juce::AudioBuffer<float> buffer (bufferChannels (processor), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;

    for (int64_t e = 0; e < count; e += blockSize)
    {
        if (cancel && cancel())
            return false;

        for (int i = 0; i < blockSize; ++i)
        {
            const float x = e + i < count ? source (e + i) : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, params.channelMode == VhChannelMode::side ? -x : x);
        }

        processor.processBlock (buffer, midi);
        VhPlayHead::advance (processor, blockSize);
        midi.clear();

        const auto n = (int) std::min<int64_t> (blockSize, count - e);
        for (int i = 0; i < n; ++i)
        {
            const float y = keptSample (buffer, params.channelMode, i);
            if (std::isfinite (y))
                sink (e + i, y);
            else
                nonFinite = true;
        }

        const double done = std::clamp ((double) (e + blockSize) / (double) count, 0.0, 1.0);
        storeProgress (from + (to - from) * (float) done);
    }
    return true;
}

bool VhChecksRun::settle (int64_t count, float from, float to)
{
    return renderThroughSlot (count, [] (int64_t) { return 0.0f; }, [] (int64_t, float) {}, from, to);
}

bool VhChecksRun::renderStereoPass (float gainLeft, float gainRight, std::vector<double>& outLeft,
                                    std::vector<double>& outRight)
{
    processor.reset();
    slot.resetPlayHeads();
    outLeft.clear();
    outRight.clear();

    const int blockSize = params.blockSize;
    const int64_t noiseLength = samples (1.0);
    const int64_t total = samples (1.0) + samples (0.5);
    juce::AudioBuffer<float> buffer (bufferChannels (processor), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    VhXorshiftNoise noise (vhBurstSeed);

    for (int64_t l = 0; l < total; l += blockSize)
    {
        if (cancel && cancel())
            return false;

        for (int i = 0; i < blockSize; ++i)
        {
            const double u = l + i < noiseLength ? burstSample (noise) : 0.0;
            buffer.setSample (0, i, (float) (u * gainLeft));
            buffer.setSample (1, i, (float) (u * gainRight));
        }

        processor.processBlock (buffer, midi);
        VhPlayHead::advance (processor, blockSize);
        midi.clear();

        for (int i = 0; i < blockSize && l + i < total; ++i)
        {
            const float left = buffer.getSample (0, i);
            const float right = buffer.getSample (1, i);
            if (std::isfinite (left) && std::isfinite (right))
            {
                outLeft.push_back (left);
                outRight.push_back (right);
            }
            else
            {
                nonFinite = true;
            }
        }
    }

    // A cancel here shows at the next render.
    settle (samples (0.5), 0.75f, 0.75f);
    return true;
}

bool VhChecksRun::switchAndSettle (juce::AudioProcessorParameter& parameter, float value, float from, float to)
{
    parameter.setValueNotifyingHost (value);
    return settle (samples (0.25), from, to);
}

int VhChecksRun::latencyAfterPendingMessages()
{
    waitForMessageThread();
    return processor.getLatencySamples();
}

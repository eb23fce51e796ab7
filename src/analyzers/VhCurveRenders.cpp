#include "analyzers/VhCurveRenders.h"

#include "core/VhPlayHead.h"
#include "signal/VhChannelMode.h"

#include <algorithm>

VhCurveRenderer::VhCurveRenderer (juce::AudioPluginInstance& p, int blockSize, int channelMode)
    : processor (p), block (blockSize), mode (channelMode),
      buffer (std::max ({ 2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels() }), blockSize)
{
    buffer.clear();
}

double VhCurveRenderer::playBlock (const std::function<float (std::int64_t)>& source, std::int64_t start)
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    for (int i = 0; i < block; ++i)
    {
        const float x = source (start + i);
        left[i] = x;
        right[i] = mode == VhChannelMode::side ? -x : x;
    }

    const auto t0 = juce::Time::getHighResolutionTicks();
    processor.processBlock (buffer, midi);
    VhPlayHead::advance (processor, block);
    const auto t1 = juce::Time::getHighResolutionTicks();
    midi.clear();
    return juce::Time::highResolutionTicksToSeconds (t1 - t0);
}

float VhCurveRenderer::keptSample (int i) const
{
    const float l = buffer.getSample (0, i), r = buffer.getSample (1, i);
    switch (mode)
    {
        case VhChannelMode::right: return r;
        case VhChannelMode::mid: return (l + r) * 0.5f;
        case VhChannelMode::side: return (l - r) * 0.5f;
        default: return l;
    }
}

float VhCurveRenderer::channelSample (int channel, int i) const { return buffer.getSample (channel, i); }

bool renderSweep (VhCurveRenderer& renderer, const std::vector<float>& preRoll, const std::vector<float>& sweep,
                  int captureLength, std::vector<float>& capture, std::vector<double>& blockSeconds,
                  std::atomic<float>* progress, float from, float to, const std::function<bool()>& cancel)
{
    const auto w = (std::int64_t) preRoll.size();
    const auto r = (std::int64_t) sweep.size();
    const auto source = [&] (std::int64_t n) {
        if (n < w)
            return preRoll[(size_t) n];
        return n < w + r ? sweep[(size_t) (n - w)] : 0.0f;
    };

    capture.clear();
    capture.reserve ((size_t) captureLength);
    blockSeconds.clear();
    const int block = renderer.blockSize();
    for (std::int64_t start = 0; (int) capture.size() < captureLength; start += block)
    {
        if (cancel && cancel())
            return false;
        const double seconds = renderer.playBlock (source, start);
        if (start >= w)
            blockSeconds.push_back (seconds);
        for (int i = 0; i < block && (int) capture.size() < captureLength; ++i)
            if (start + i >= w)
                capture.push_back (renderer.keptSample (i));
        if (progress != nullptr)
            progress->exchange (from + (to - from) * std::min (1.0f, (float) capture.size() / (float) captureLength));
    }
    return true;
}

void renderPeriodic (VhCurveRenderer& renderer, const std::vector<float>& period, int latency,
                     std::vector<float>& captureA, std::vector<float>& captureB,
                     std::vector<float>* otherCapture, int otherChannel, const std::function<bool()>& cancel)
{
    const auto p = (std::int64_t) period.size();
    const std::int64_t firstKept = std::max (0, latency) + 3 * p;
    const auto source = [&] (std::int64_t n) { return period[(size_t) (n % p)]; };

    captureA.clear();
    captureB.clear();
    if (otherCapture != nullptr)
        otherCapture->clear();

    const int block = renderer.blockSize();
    for (std::int64_t start = 0; start < firstKept + 2 * p; start += block)
    {
        if (cancel && cancel())
        {
            captureA.clear();
            captureB.clear();
            if (otherCapture != nullptr)
                otherCapture->clear();
            return;
        }
        renderer.playBlock (source, start);
        for (int i = 0; i < block; ++i)
        {
            const std::int64_t n = start + i;
            if (n >= firstKept && n < firstKept + p)
            {
                captureA.push_back (renderer.keptSample (i));
                if (otherCapture != nullptr)
                    otherCapture->push_back (renderer.channelSample (otherChannel, i));
            }
            else if (n >= firstKept + p && n < firstKept + 2 * p)
            {
                captureB.push_back (renderer.keptSample (i));
            }
        }
    }
}

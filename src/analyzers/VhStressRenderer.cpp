/*
 * Plays test input through one plug-in instance block by block. Both render methods go through
 * playBlock, which loads the runner, processes and counts bad samples; render then copies the
 * runner's output before the next block replaces it. renderSoftwareSignal chains the whole
 * measurement: prepare, reset, silence to let the plug-in settle, then the signal.
 */
#include "analyzers/VhStressRenderer.h"

#include "core/VhPluginSlot.h"
#include "signal/VhReportedLatency.h"
#include "signal/VhSoftwareTestSignal.h"

#include <algorithm>
#include <cmath>

VhStressRenderer::VhStressRenderer (juce::AudioPluginInstance& instance)
    : plugin (instance), runner (instance, { .blockSize = maxBlock, .channelMode = VhChannelMode::left, .sidechain = {} })
{
}

void VhStressRenderer::playBlock (const float* input, int k)
{
    // Indexes at or past k read as 0, so a short last block never reads beyond the end of the
    // caller's input.
    runner.feed ([input, k] (int i) { return input != nullptr && i < k ? input[i] : 0.0f; });
    runner.clearChannelsFrom (2);
    runner.processFirst (k);
    for (int i = 0; i < k; ++i)
        if (! std::isfinite (runner.channel (0, i)) || ! std::isfinite (runner.channel (1, i)))
            ++nonFinite;
}

float VhStressRenderer::keptSample (int i) const
{
    // A bad sample on channel 1 also zeroes channel 0's, so the zeros returned match the samples
    // counted.
    const auto left = runner.channel (0, i);
    return std::isfinite (left) && std::isfinite (runner.channel (1, i)) ? left : 0.0f;
}

void VhStressRenderer::renderSilence (std::int64_t n)
{
    for (std::int64_t played = 0; played < n;)
    {
        const int k = (int) std::min<std::int64_t> (maxBlock, n - played);
        playBlock (nullptr, k);
        played += k;
    }
}

std::vector<float> VhStressRenderer::render (const std::vector<float>& input, const VhBlockSizeFunction& blockSize)
{
    std::vector<float> output (input.size(), 0.0f);
    size_t position = 0;
    for (int block = 0; position < input.size(); ++block)
    {
        // The lower limit of 1 guarantees that position advances, so the loop ends even when
        // blockSize returns 0.
        const int wanted = blockSize ? std::clamp (blockSize (block), 1, maxBlock) : maxBlock;
        const int k = (int) std::min<size_t> ((size_t) wanted, input.size() - position);
        playBlock (input.data() + position, k);
        for (int i = 0; i < k; ++i)
            output[position + (size_t) i] = keptSample (i);
        position += (size_t) k;
    }
    return output;
}

std::int64_t vhWholeBlocks (double samples)
{
    // At 48 kHz, 0.25 s is 12000 samples, or 23.44 blocks, which becomes 24 blocks and 12288
    // samples.
    return (std::int64_t) std::ceil (samples / VhStressRenderer::maxBlock) * VhStressRenderer::maxBlock;
}

VhSoftwareSignalRender renderSoftwareSignal (VhPluginSlot& slot, juce::AudioPluginInstance& instance, double rate,
                                             const VhBlockSizeFunction& blockSize)
{
    slot.prepare (rate, VhStressRenderer::maxBlock);
    instance.reset();
    VhStressRenderer renderer (instance);
    renderer.renderSilence (vhWholeBlocks (0.25 * rate));
    const auto signal = makeSoftwareTestSignal (rate, vhReportedLatency (instance));
    VhSoftwareSignalRender rendered;
    rendered.output = renderer.render (signal, blockSize);
    // Includes bad samples met during the silence, because the renderer counts from its
    // construction.
    rendered.nonFiniteCount = renderer.nonFiniteCount();
    return rendered;
}

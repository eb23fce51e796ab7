#include "analyzers/VhStressRenderer.h"

#include "core/VhPlayHead.h"
#include "core/VhPluginCallWatch.h"
#include "core/VhPluginSlot.h"
#include "signal/VhSoftwareTestSignal.h"

#include <algorithm>
#include <cmath>

VhStressRenderer::VhStressRenderer (juce::AudioPluginInstance& instance)
    : plugin (instance),
      buffer (std::max ({ 2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels() }), maxBlock)
{
}

void VhStressRenderer::playBlock (const float* input, int k)
{
    buffer.clear();
    if (input != nullptr)
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, k);

    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), k);
    {
        const VhPluginCallWatch::Mark mark ("processBlock", plugin);
        plugin.processBlock (view, midi);
    }
    VhPlayHead::advance (plugin, k);
    midi.clear();

    const float* left = buffer.getReadPointer (0);
    const float* right = buffer.getReadPointer (1);
    for (int i = 0; i < k; ++i)
        if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
        {
            ++nonFinite;
            buffer.setSample (0, i, 0.0f); // the kept sample of a counted one reads 0
        }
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
        const int wanted = blockSize ? std::clamp (blockSize (block), 1, maxBlock) : maxBlock;
        const int k = (int) std::min<size_t> ((size_t) wanted, input.size() - position);
        playBlock (input.data() + position, k);
        std::copy_n (buffer.getReadPointer (0), k, output.begin() + (std::ptrdiff_t) position);
        position += (size_t) k;
    }
    return output;
}

std::int64_t vhWholeBlocks (double samples)
{
    return (std::int64_t) std::ceil (samples / VhStressRenderer::maxBlock) * VhStressRenderer::maxBlock;
}

VhSoftwareSignalRender renderSoftwareSignal (VhPluginSlot& slot, juce::AudioPluginInstance& instance, double rate,
                                             const VhBlockSizeFunction& blockSize)
{
    slot.prepare (rate, VhStressRenderer::maxBlock);
    instance.reset();
    VhStressRenderer renderer (instance);
    renderer.renderSilence (vhWholeBlocks (0.25 * rate));
    const auto signal = makeSoftwareTestSignal (rate, instance.getLatencySamples());
    VhSoftwareSignalRender rendered;
    rendered.output = renderer.render (signal, blockSize);
    rendered.nonFiniteCount = renderer.nonFiniteCount();
    return rendered;
}

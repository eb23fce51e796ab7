#pragma once

#include "core/VhPluginSlot.h"

#include <cstdint>
#include <vector>

/** The floor the analyzer benchmarks are measured against: the slot's plug-in, reset, renders
    length samples in float blocks of blockSize with nothing around it. Both inputs carry
    input(sampleIndex); the left output is kept in out, whose storage is reused between calls. */
template <typename Input>
void renderBare (VhPluginSlot& slot, int blockSize, int length, std::vector<double>& out, Input&& input)
{
    const VhPluginSlot::Access access (slot);
    auto& plugin = *access.processor();
    plugin.reset();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    out.clear();
    out.reserve ((size_t) length);
    for (std::int64_t fed = 0; (int) out.size() < length; fed += blockSize)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        for (int i = 0; i < blockSize; ++i)
            left[i] = right[i] = input (fed + i);
        plugin.processBlock (buffer, midi);
        midi.clear();
        for (int i = 0; i < blockSize && (int) out.size() < length; ++i)
            out.push_back (buffer.getSample (0, i));
    }
}

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace vhstress
{
/** The play head the software tests give a plug-in: 4/4 at bpm, at position samples, playing or
    stopped, or (noHead) a position in which nothing is set. The tests change its fields between
    blocks on the thread that processes; the renderers advance position by every block. */
class ScriptHead : public juce::AudioPlayHead
{
public:
    explicit ScriptHead (double rate) : sampleRate (rate) {}

    juce::Optional<PositionInfo> getPosition() const override;

    double sampleRate;
    double bpm = 120.0;
    std::int64_t position = 0;
    bool noHead = false;
    bool playing = true;
};

/** Advances the instance's play head by n samples when it is a ScriptHead or one of the slots'
    own play heads; any other play head is left alone. */
void advancePlayHead (juce::AudioProcessor& instance, int n);
} // namespace vhstress

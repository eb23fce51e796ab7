/*
 * Turns a running sample count into the transport position a plug-in asks for, and restores a
 * borrowed play head at scope end. advance moves the count that getPosition reads.
 */
#include "core/VhPlayHead.h"

#include <cmath>

VhPlayHead::VhPlayHead (double rate, double tempo, std::int64_t start)
    : sampleRate (rate), bpm (tempo), position (start)
{
}

VhPlayHead::~VhPlayHead() = default;

juce::Optional<juce::AudioPlayHead::PositionInfo> VhPlayHead::getPosition() const
{
    // Loaded once, so that all fields describe the same moment.
    const auto samples = position.load();
    const double seconds = (double) samples / sampleRate;
    const double quarterNotes = bpm * seconds / 60.0;
    // At 48000 Hz and 120 bpm, 240000 samples are 5 s or 10 quarter notes: bar count 2, last bar
    // start at 8.
    const double bars = std::floor (quarterNotes / 4.0);

    PositionInfo info;
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSeconds (seconds);
    info.setTimeInSamples (samples);
    info.setBpm (bpm);
    info.setPpqPosition (quarterNotes);
    info.setPpqPositionOfLastBarStart (bars * 4.0);
    info.setBarCount ((std::int64_t) bars);
    info.setIsPlaying (true);
    return info;
}

void VhPlayHead::advance (juce::AudioProcessor& processor, int numSamples) noexcept
{
    if (auto* ours = dynamic_cast<VhPlayHead*> (processor.getPlayHead()))
        ours->position.fetch_add (numSamples);
}

VhPlayHeadGuard::VhPlayHeadGuard (juce::AudioProcessor& p, juce::AudioPlayHead* before)
    : processor (p), previous (before)
{
}

VhPlayHeadGuard::~VhPlayHeadGuard()
{
    processor.setPlayHead (previous);
}

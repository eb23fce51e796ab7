/*
 * Derives time and musical position from a sample count, and moves that count on for whichever
 * kind of play head a processor carries.
 */
#include "softwaretests/VhScriptHead.h"

#include "core/VhPlayHead.h"

#include <cmath>

namespace vhstress
{
juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptHead::getPosition() const
{
    PositionInfo info;
    if (noHead)
        return info;

    // At 48000 Hz and 120 bpm, position 120000 is 2.5 s or 5 quarter notes, so the last bar began
    // at 4.
    const double seconds = (double) position / sampleRate;
    const double quarterNotes = seconds * bpm / 60.0;
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (position);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (quarterNotes);
    info.setPpqPositionOfLastBarStart (std::floor (quarterNotes / 4.0) * 4.0);
    info.setBpm (bpm);
    info.setIsPlaying (playing);
    return info;
}

void advancePlayHead (juce::AudioProcessor& instance, int n)
{
    if (auto* head = dynamic_cast<ScriptHead*> (instance.getPlayHead()))
        head->position += n;
    else
        VhPlayHead::advance (instance, n);
}
} // namespace vhstress

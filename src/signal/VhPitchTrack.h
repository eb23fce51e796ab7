#pragma once

#include <cstddef>
#include <vector>

/** A pitch reading of a whole mono signal: one frame every `hop` seconds, frame i centred at
    sample i x (hop in samples). A frame without a pitch holds frequency 0 and confidence 0. */
struct VhPitchTrack
{
    double hop = 0.005;            // seconds between frames (the hop in samples / the rate)
    std::vector<float> frequency;  // Hz per frame
    std::vector<float> confidence; // 1 - the normalised difference at the chosen lag

    std::size_t frames() const noexcept { return frequency.size(); }

    /** Frame i in cents on the MIDI scale (A4 = 6900, C4 = 6000) when it has a pitch read with a
        confidence above 0.5; otherwise not a number. */
    double centsAt (std::size_t i) const noexcept;
};

/** Hz in cents on the MIDI scale: 1200 x log2 (hz / 440) + 6900. */
double centsOfFrequency (double hz) noexcept;

/** The frequency of a cents value on the MIDI scale. */
double frequencyOfCents (double cents) noexcept;

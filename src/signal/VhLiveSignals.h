#pragma once

#include <juce_core/juce_core.h>

#include "signal/VhLcg48.h"

#include <cmath>
#include <cstdint>

#include <vector>

// The signals the live engine plays, block after block without end: a periodic scope waveform,
// endless pink noise, and the looped material of the file and noise sources.

/** Scope waveforms: 0 sine, 1 square, 2 saw, 3 triangle; any other value is the sine. */
double liveWaveformValue (int waveform, double cycles);

/** Samples per scope period for a tone: max (4, nearest integer of rate / max (toneHz, 20)). */
int liveScopePeriod (double toneHz, double sampleRate);

/** Pink noise that never repeats: the 48-bit generator's uniform draws in [-1, 1) through three
    first-order sections, about -20 dBFS RMS. The state carries over from call to call. */
class VhLivePinkNoise
{
public:
    VhLivePinkNoise() = default;
    /** The same filter from another seed, with `level` in place of the live engine's output
        factor 10^-0.9 x 2.5 (the 0.18 before it stays). */
    VhLivePinkNoise (std::uint32_t seed, double level) noexcept;

    float next() noexcept;

private:
    VhLcg48 random { VhLcg48::seedFromLetters ("VHIV") };
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    // Two factors so that the live engine's samples stay bit for bit what they were.
    double levelA = std::pow (10.0, -0.9), levelB = 2.5;
};

/** The material a live source loops: sources 1 and 2 the 20 s pink or white noise, 3 the resonance
    test's 4.4 s from 8.5 s to 12.9 s; source 0 the first channel of the file (at most 60 s, read
    through the checked reader, resampled when its rate differs by more than 1 Hz). Empty when
    the file is missing, a folder or unreadable: the caller plays live pink noise then. */
std::vector<float> makeLiveMaterial (int source, const juce::File& file, double sampleRate);

#pragma once

#include "signal/VhXorshiftNoise.h"

#include <cstdint>
#include <vector>

/** The seed of the noise burst and of the stereo passes. */
inline constexpr uint32_t vhBurstSeed = 625341585u;

/** The burst's noise value: peak 0.25 (-12 dBFS). */
inline double burstSample (VhXorshiftNoise& noise)
{
    return (double) noise.next() * 0.25;
}

/** 98304 samples: 32768 of xorshift noise at peak 0.25, then silence. The same every time. */
std::vector<double> makeNoiseBurst();

/** Samples of noise in the burst. */
inline constexpr int vhBurstNoiseLength = 32768;

/** A music-like signal (kick, snare, hat, chord, bass and two high tones) whose peak is exactly
    -1 dBFS; the same for the same arguments. */
std::vector<double> makeMusicSignal (double sampleRate, int64_t length);

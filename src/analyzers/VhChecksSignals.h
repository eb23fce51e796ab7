#pragma once

#include <cstdint>
#include <vector>

/** 32-bit xorshift white noise (shifts 13, 17, 5): each value is uniform in -1 .. 1, computed in
    single precision from the low 24 bits of the state. */
class VhXorshiftNoise
{
public:
    explicit VhXorshiftNoise (uint32_t seed) : state (seed) {}

    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (state & 0xFFFFFFu) * (1.0f / 8388608.0f) - 1.0f;
    }

private:
    uint32_t state;
};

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

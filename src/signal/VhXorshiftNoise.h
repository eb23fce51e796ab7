#pragma once

#include <cstdint>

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

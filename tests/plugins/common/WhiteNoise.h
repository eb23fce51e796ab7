#pragma once

#include <cstdint>

/** Uniform white noise from a 64-bit generator (splitmix64): the same seed gives the same
    sequence on every machine. */
class WhiteNoise
{
public:
    void seed (std::uint64_t newSeed) noexcept { state = newSeed; }

    /** Uniform in [-1, 1); its RMS is 1 / sqrt(3). */
    double next() noexcept
    {
        state += 0x9e3779b97f4a7c15ull;
        auto z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return (double) (z >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    std::uint64_t state = 0;
};

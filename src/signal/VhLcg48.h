#pragma once

#include <cstdint>

// The 48-bit linear congruential generator behind the deterministic test signals:
// state = (state x 25214903917 + 11) mod 2^48, advanced before each use; the state shifted right
// by 16 gives the next 32-bit value. Each signal seeds it with four letters packed into one
// 32-bit number, first letter in the most significant byte, so every run plays the same samples.
class VhLcg48
{
public:
    explicit constexpr VhLcg48 (std::uint32_t seed) noexcept : state (seed) {}

    static constexpr std::uint32_t seedFromLetters (const char (&letters)[5]) noexcept
    {
        return ((std::uint32_t) (unsigned char) letters[0] << 24) | ((std::uint32_t) (unsigned char) letters[1] << 16)
             | ((std::uint32_t) (unsigned char) letters[2] << 8) | (std::uint32_t) (unsigned char) letters[3];
    }

    constexpr std::uint32_t next() noexcept
    {
        state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1ull);
        return (std::uint32_t) (state >> 16);
    }

    /** The next value as a fraction in [0, 1). */
    constexpr double nextUniform() noexcept { return next() / 4294967296.0; }

private:
    std::uint64_t state;
};

#include "signal/VhNthSmallest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

double nthSmallest (std::vector<double>& values, std::size_t rank)
{
    // Up to +infinity, a double that is 0 or above (not -0) has a bit pattern that orders as its
    // value does, and no two such values share a pattern.
    constexpr std::uint64_t infinityBits = 0x7ff0000000000000ull;
    constexpr int digitBits = 12;
    constexpr std::uint64_t digitMask = (1u << digitBits) - 1;
    constexpr std::size_t fewEnough = 64; // left to nth_element

    thread_local std::vector<std::uint64_t> keys;
    keys.resize (values.size());
    std::uint64_t highest = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        keys[i] = std::bit_cast<std::uint64_t> (values[i]);
        highest = std::max (highest, keys[i]);
    }
    if (values.size() <= fewEnough || highest > infinityBits) // negative values, -0 or NaN among them
    {
        const auto at = values.begin() + (std::ptrdiff_t) rank;
        std::nth_element (values.begin(), at, values.end());
        return *at;
    }

    // Digit by digit from the top: count the keys per digit, keep those in the digit that holds
    // the rank, and find the rank among them.
    std::size_t count = keys.size();
    std::array<std::uint32_t, digitMask + 1> perDigit;
    for (int shift = 64 - digitBits; count > fewEnough; shift -= digitBits)
    {
        shift = std::max (0, shift);
        perDigit.fill (0);
        for (std::size_t i = 0; i < count; ++i)
            ++perDigit[(keys[i] >> shift) & digitMask];
        std::uint64_t digit = 0;
        while (rank >= perDigit[digit])
            rank -= perDigit[digit++];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto key = keys[i];
            keys[kept] = key;
            kept += (std::size_t) (((key >> shift) & digitMask) == digit);
        }
        count = kept;
        if (shift == 0)
            break;
    }
    const auto at = keys.begin() + (std::ptrdiff_t) rank;
    std::nth_element (keys.begin(), at, keys.begin() + (std::ptrdiff_t) count);
    return std::bit_cast<double> (*at);
}

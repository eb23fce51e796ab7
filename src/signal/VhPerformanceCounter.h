#pragma once

#include <chrono>
#include <cstdint>

// The counter that times plug-in work. It counts nanoseconds of the monotonic clock: the
// framework's own high-resolution ticks count whole microseconds here, which is coarser than
// one small block of a cheap plug-in takes.

inline constexpr std::int64_t vhPerformanceTicksPerSecond = 1'000'000'000;

inline std::int64_t vhPerformanceTicks() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

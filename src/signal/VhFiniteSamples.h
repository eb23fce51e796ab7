#pragma once

#include <cstring>

namespace vhfinite
{
/** x - x is 0 for a finite x and NaN for the rest, and a NaN stays in a sum: the samples are
    summed that way a vector of Lanes at a time, in two sums, without a branch per sample. */
template <typename Sample, typename Lanes>
bool allFinite (const Sample* samples, int count)
{
    constexpr int width = (int) (sizeof (Lanes) / sizeof (Sample));
    Lanes first {}, second {};
    int i = 0;
    for (; i + 2 * width <= count; i += 2 * width)
    {
        Lanes a, b;
        std::memcpy (&a, samples + i, sizeof (Lanes));
        std::memcpy (&b, samples + i + width, sizeof (Lanes));
        first += a - a;
        second += b - b;
    }
    first += second;
    Sample sum = 0;
    for (int lane = 0; lane < width; ++lane)
        sum += first[lane];
    for (; i < count; ++i)
        sum += samples[i] - samples[i];
    return sum == 0;
}

using FloatLanes = float __attribute__ ((vector_size (16)));
using DoubleLanes = double __attribute__ ((vector_size (16)));
} // namespace vhfinite

/** True when none of the count samples is a NaN or an infinity. */
inline bool vhAllFinite (const float* samples, int count)
{
    return vhfinite::allFinite<float, vhfinite::FloatLanes> (samples, count);
}

inline bool vhAllFinite (const double* samples, int count)
{
    return vhfinite::allFinite<double, vhfinite::DoubleLanes> (samples, count);
}

#include "analyzers/VhFractionalDelay.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr int halfTaps = 32;
using VhFractionalTaps = std::array<double, 2 * halfTaps>;

VhFractionalTaps interpolatorTaps (double x)
{
    VhFractionalTaps taps {};
    double sum = 0.0;
    for (int i = -halfTaps; i < halfTaps; ++i)
    {
        const double t = (double) i - x;
        const double sinc = std::abs (t) < 1.0e-9 ? 1.0 : std::sin (M_PI * t) / (M_PI * t);
        const double window = (std::cos (M_PI * (double) i / halfTaps) + 1.0) / 2.0;
        taps[(size_t) (i + halfTaps)] = sinc * window;
        sum += sinc * window;
    }
    for (auto& c : taps)
        c /= sum;
    return taps;
}

// Sample j of the result where some taps fall outside the signal of n samples: those are left
// out. at (k) reads signal sample k.
template <typename At>
double readNearEdge (At&& at, long n, const VhFractionalTaps& taps, long j)
{
    double acc = 0.0;
    for (int i = -halfTaps; i < halfTaps; ++i)
    {
        const long k = j + i;
        if (k >= 0 && k < n)
            acc += taps[(size_t) (i + halfTaps)] * (double) at (k);
    }
    return acc;
}

// Samples from .. to - 1 of the result of reading a signal of n samples, of which source holds
// samples first .. first + size - 1: all of those that the taps of these samples reach.
template <typename Sample>
void readFractionalRange (const Sample* source, long first, long n, const VhFractionalTaps& taps, long from, long to, Sample* out)
{
    const auto at = [source, first] (long k) { return source[k - first]; };
    // Where every tap falls inside the signal, a group of outputs is summed side by side: each
    // output still adds its taps in order, as readNearEdge does, and the groups' sums are
    // independent chains.
    constexpr int group = 8;
    const long interiorFrom = std::max (from, (long) halfTaps);
    const long interiorTo = std::min (to, n - halfTaps + 1);
    long j = from;
    for (; j < std::min (to, interiorFrom); ++j)
        out[j - from] = (Sample) readNearEdge (at, n, taps, j);
    for (; j + group <= interiorTo; j += group)
    {
        std::array<double, group> acc {};
        const Sample* s = source + (j - halfTaps - first);
        for (int t = 0; t < 2 * halfTaps; ++t)
        {
            const double c = taps[(size_t) t];
            for (int g = 0; g < group; ++g)
                acc[(size_t) g] += c * (double) s[t + g];
        }
        for (int g = 0; g < group; ++g)
            out[j + g - from] = (Sample) acc[(size_t) g];
    }
    for (; j < to; ++j)
        out[j - from] = (Sample) readNearEdge (at, n, taps, j);
}

template <typename Sample>
std::vector<Sample> readAt (const std::vector<Sample>& signal, double x)
{
    if (std::abs (x) < 0.02)
        return signal;
    std::vector<Sample> out (signal.size());
    readFractionalRange (signal.data(), 0, (long) signal.size(), interpolatorTaps (x), 0, (long) signal.size(), out.data());
    return out;
}
} // namespace

std::vector<double> fractionalDelay (const std::vector<double>& signal, double x)
{
    return readAt (signal, x);
}

std::vector<float> fractionalDelay (const std::vector<float>& signal, double x)
{
    return readAt (signal, x);
}

void fractionalDelayRange (const float* source, long first, long n, double x, long from, long to, float* out)
{
    if (std::abs (x) < 0.02)
        std::copy (source + (from - first), source + (to - first), out);
    else
        readFractionalRange (source, first, n, interpolatorTaps (x), from, to, out);
}

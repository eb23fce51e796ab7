#include "analyzers/VhFractionalDelay.h"

#include <array>
#include <cmath>

namespace
{
constexpr int halfTaps = 32;

std::array<double, 2 * halfTaps> interpolatorTaps (double x)
{
    std::array<double, 2 * halfTaps> taps {};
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

// Sample j of the result where some taps fall outside the signal: those are left out.
template <typename Sample>
double readNearEdge (const std::vector<Sample>& signal, const std::array<double, 2 * halfTaps>& taps, long j)
{
    const long n = (long) signal.size();
    double acc = 0.0;
    for (int i = -halfTaps; i < halfTaps; ++i)
    {
        const long k = j + i;
        if (k >= 0 && k < n)
            acc += taps[(size_t) (i + halfTaps)] * (double) signal[(size_t) k];
    }
    return acc;
}

template <typename Sample>
std::vector<Sample> readAt (std::vector<Sample> signal, double x)
{
    if (std::abs (x) < 0.02)
        return signal;

    const auto taps = interpolatorTaps (x);
    const long n = (long) signal.size();
    std::vector<Sample> out (signal.size());

    // Where every tap falls inside the signal, a group of outputs is summed side by side: each
    // output still adds its taps in order, and the groups' sums are independent chains.
    constexpr int group = 8;
    long j = 0;
    for (; j < std::min (n, (long) halfTaps); ++j)
        out[(size_t) j] = (Sample) readNearEdge (signal, taps, j);
    for (; j + group <= n - halfTaps + 1; j += group)
    {
        std::array<double, group> acc {};
        const Sample* s = signal.data() + (j - halfTaps);
        for (int t = 0; t < 2 * halfTaps; ++t)
        {
            const double c = taps[(size_t) t];
            for (int g = 0; g < group; ++g)
                acc[(size_t) g] += c * (double) s[t + g];
        }
        for (int g = 0; g < group; ++g)
            out[(size_t) (j + g)] = (Sample) acc[(size_t) g];
    }
    for (; j < n; ++j)
        out[(size_t) j] = (Sample) readNearEdge (signal, taps, j);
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

std::vector<float> fractionalDelay (std::vector<float>&& signal, double x)
{
    return readAt (std::move (signal), x);
}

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

template <typename Sample>
std::vector<Sample> readAt (const std::vector<Sample>& signal, double x)
{
    if (std::abs (x) < 0.02)
        return signal;

    const auto taps = interpolatorTaps (x);
    const long n = (long) signal.size();
    std::vector<Sample> out (signal.size());

    for (long j = 0; j < n; ++j)
    {
        double acc = 0.0;
        for (int i = -halfTaps; i < halfTaps; ++i)
        {
            const long k = j + i;
            if (k >= 0 && k < n)
                acc += taps[(size_t) (i + halfTaps)] * (double) signal[(size_t) k];
        }
        out[(size_t) j] = (Sample) acc;
    }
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

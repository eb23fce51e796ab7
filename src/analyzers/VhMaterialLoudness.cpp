#include "analyzers/VhMaterialLoudness.h"

#include "signal/VhKWeighting.h"
#include "signal/VhLoudnessMeter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double noLoudness = -100.0;
constexpr double silentMeanSquare = 1.0e-15;
constexpr double absoluteGateLufs = -70.0;
constexpr size_t blocksPerRangeWindow = 30; // 3 s
constexpr size_t rangeWindowStep = 10;      // 1 s

double lufsOf (double meanSquare)
{
    return -0.691 + 10.0 * std::log10 (meanSquare);
}

/** Mean K-weighted power of both channels per consecutive 100 ms block; a partial block at the
    end is dropped. The same blocks feed the integrated reading through the loudness meter. */
std::vector<double> blockPowers (const std::vector<float>& left, const std::vector<float>& right, double sampleRate,
                                 VhLoudnessMeter& meter)
{
    VhKWeightingFilter filter;
    kWeightingCoefficients (filter, sampleRate);

    const size_t blockLength = (size_t) std::max<long long> (1, std::llround (0.1 * sampleRate));
    meter.blockLength = (int64_t) blockLength;

    std::vector<double> powers (left.size() / blockLength);
    size_t i = 0;
    for (auto& power : powers)
    {
        double energy = 0.0;
        for (const size_t end = i + blockLength; i < end; ++i)
        {
            const double l = kWeightSample (filter, 0, left[i]);
            const double r = kWeightSample (filter, 1, i < right.size() ? right[i] : 0.0);
            energy += l * l + r * r;
        }
        power = energy / (double) blockLength;
        meter.addEnergy (energy, (int64_t) blockLength);
    }
    return powers;
}

/** The value at fraction q of sorted values, interpolated linearly between neighbours. */
double quantile (const std::vector<double>& sorted, double q)
{
    const double position = q * (double) (sorted.size() - 1);
    const auto below = (size_t) position;
    if (below + 1 >= sorted.size())
        return sorted.back();
    return sorted[below] + (position - (double) below) * (sorted[below + 1] - sorted[below]);
}

double loudnessRange (const std::vector<double>& powers)
{
    if (powers.size() < blocksPerRangeWindow)
        return 0.0;

    std::vector<double> windows;
    for (size_t start = 0; start + blocksPerRangeWindow <= powers.size(); start += rangeWindowStep)
    {
        double sum = 0.0;
        for (size_t b = start; b < start + blocksPerRangeWindow; ++b)
            sum += powers[b];
        const double mean = sum / (double) blocksPerRangeWindow;
        if (mean > silentMeanSquare && lufsOf (mean) > absoluteGateLufs)
            windows.push_back (mean);
    }
    if (windows.size() < 2)
        return 0.0;

    double sum = 0.0;
    for (double w : windows)
        sum += w;
    const double threshold = 0.01 * sum / (double) windows.size();

    std::vector<double> loudness;
    for (double w : windows)
        if (w > threshold)
            loudness.push_back (lufsOf (w));
    if (loudness.size() < 2)
        return 0.0;

    std::sort (loudness.begin(), loudness.end());
    return std::max (0.0, quantile (loudness, 0.95) - quantile (loudness, 0.10));
}

constexpr int kernelHalf = 40;
constexpr int phases = 4;
constexpr int neighbours = 10;
constexpr int tapsPerPhase = 2 * neighbours + 1;

/** h(m) = 0.5 (1 + cos (pi m / 41)) sinc (m / 4) for m = -40 .. 40, arranged by phase: taps[p][d + 10]
    = h(p - 4d), 0 where p - 4d falls outside the kernel. The value at i + p / 4 is the sum over d
    of x[i + d] taps[p][d + 10]. */
using PhaseTaps = std::array<std::array<double, tapsPerPhase>, phases>;

const PhaseTaps& truePeakTaps()
{
    static const auto taps = []
    {
        PhaseTaps t {};
        for (int p = 0; p < phases; ++p)
            for (int d = -neighbours; d <= neighbours; ++d)
            {
                const int m = p - phases * d;
                if (m < -kernelHalf || m > kernelHalf)
                    continue;
                const double window = 0.5 * (1.0 + std::cos (M_PI * m / (kernelHalf + 1.0)));
                const double x = M_PI * m / (double) phases;
                t[(size_t) p][(size_t) (d + neighbours)] = m == 0 ? 1.0 : window * std::sin (x) / x;
            }
        return t;
    }();
    return taps;
}
} // namespace

std::pair<double, double> materialLoudness (const std::vector<float>& left, const std::vector<float>& right,
                                            double sampleRate)
{
    VhLoudnessMeter meter;
    const auto powers = blockPowers (left, right, sampleRate, meter);
    if (powers.size() < 4)
        return { noLoudness, 0.0 };
    return { meter.integratedLufs, loudnessRange (powers) };
}

double materialTruePeak (const std::vector<float>& channel)
{
    const auto& taps = truePeakTaps();
    const auto n = (long long) channel.size();
    double peak = 0.0;

    for (long long i = 0; i < n; ++i)
    {
        // Away from the ends every neighbour exists; near them the missing ones are left out.
        const int first = (int) std::max<long long> (-neighbours, -i);
        const int last = (int) std::min<long long> (neighbours, n - 1 - i);
        const float* x = channel.data() + i;
        for (const auto& phase : taps)
        {
            double value = 0.0;
            for (int d = first; d <= last; ++d)
                value += (double) x[d] * phase[(size_t) (d + neighbours)];
            peak = std::max (peak, std::abs (value));
        }
    }
    return peak;
}

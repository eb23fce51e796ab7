#include "analyzers/VhMaterialLoudness.h"

#include "analyzers/VhHarmonicMaths.h"
#include "signal/VhKWeighting.h"
#include "signal/VhLoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double noLoudness = -100.0;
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
        if (mean > vhSilentMeanSquare && lufsOf (mean) > vhAbsoluteGateLufs)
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
    // The channel goes through the interpolator a stretch at a time, in a double-precision copy
    // that holds the filter's reach either side of the stretch, so the copy stays small however
    // long the channel is. Past either end of the channel the filter reads silence.
    constexpr size_t pointsPerStretch = 1 << 16;
    constexpr auto reach = (size_t) truePeakReach;
    const size_t n = channel.size();
    std::vector<double> stretch;
    double peak = 0.0;
    for (size_t first = 0; first < n; first += pointsPerStretch)
    {
        const size_t points = std::min (pointsPerStretch, n - first);
        stretch.assign (points + 2 * reach, 0.0);
        const size_t from = first >= reach ? first - reach : 0;
        const size_t to = std::min (n, first + points + reach);
        std::copy (channel.begin() + (std::ptrdiff_t) from, channel.begin() + (std::ptrdiff_t) to,
                   stretch.begin() + (std::ptrdiff_t) (from + reach - first));
        peak = std::max (peak, truePeakOversampled (stretch));
    }
    return peak;
}

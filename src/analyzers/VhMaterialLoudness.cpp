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
constexpr size_t blocksPerRangeWindow = 30; // 3 s, a new one every 100 ms block
static_assert (materialLraBlocks > blocksPerRangeWindow, "more than one range window");

double lufsOf (double meanSquare)
{
    return -0.691 + 10.0 * std::log10 (meanSquare);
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

/** The spread of the short-term loudness: 3 s windows taken ten times a second, gated at -70 LUFS
    and 20 LU under their mean power, from the 10th to the 95th percentile. vhNotMeasured under
    materialLraBlocks blocks. */
double loudnessRange (const std::vector<double>& powers)
{
    if (powers.size() < materialLraBlocks)
        return vhNotMeasured;

    std::vector<double> windows;
    for (size_t start = 0; start + blocksPerRangeWindow <= powers.size(); ++start)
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

VhMaterialLoudnessMeter::VhMaterialLoudnessMeter (double sampleRate)
{
    kWeightingCoefficients (filter, sampleRate);
    blockLength = (std::size_t) std::max<long long> (1, std::llround (0.1 * sampleRate));
    meter.blockLength = (int64_t) blockLength;
}

void VhMaterialLoudnessMeter::add (const float* left, const float* right, std::size_t count)
{
    // Mean K-weighted power of both channels per consecutive 100 ms block; a partial block at
    // the end is left out. The same blocks feed the integrated reading through the loudness meter.
    for (std::size_t i = 0; i < count; ++i)
    {
        const double l = kWeightSample (filter, 0, left[i]);
        const double r = kWeightSample (filter, 1, right != nullptr ? right[i] : 0.0);
        energy += l * l + r * r;
        if (++inBlock == blockLength)
        {
            powers.push_back (energy / (double) blockLength);
            meter.addEnergy (energy, (int64_t) blockLength);
            energy = 0.0;
            inBlock = 0;
        }
    }
}

std::pair<double, double> VhMaterialLoudnessMeter::reading() const
{
    if (powers.size() < 4)
        return { noLoudness, vhNotMeasured };
    return { meter.integratedLufs, loudnessRange (powers) };
}

std::pair<double, double> materialLoudness (const std::vector<float>& left, const std::vector<float>& right,
                                            double sampleRate)
{
    VhMaterialLoudnessMeter meter (sampleRate);
    const size_t common = std::min (left.size(), right.size());
    meter.add (left.data(), right.data(), common);
    meter.add (left.data() + common, nullptr, left.size() - common);
    return meter.reading();
}

namespace
{
// The channel goes through the interpolator a stretch at a time, in a double-precision copy that
// holds the filter's reach either side of the stretch, so the copy stays small however long the
// channel is. Past either end of the channel the filter reads silence.
constexpr size_t truePeakStretchPoints = 1 << 16;
constexpr auto truePeakStretchReach = (size_t) truePeakReach;
} // namespace

void VhTruePeakStream::add (const float* samples, std::size_t count)
{
    if (! started)
    {
        stretch.assign (truePeakStretchReach, 0.0); // silence before the first sample
        started = true;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        stretch.push_back (samples[i]);
        if (stretch.size() == truePeakStretchPoints + 2 * truePeakStretchReach)
            readStretch (truePeakStretchPoints);
    }
}

void VhTruePeakStream::readStretch (std::size_t points)
{
    peak = std::max (peak, truePeakOversampled (stretch));
    // The next stretch starts with the filter's reach before its first point.
    stretch.erase (stretch.begin(), stretch.begin() + (std::ptrdiff_t) points);
}

double VhTruePeakStream::finish()
{
    // The points still waiting, in stretches as long as add's, with silence after the channel's end.
    for (size_t remaining = started ? stretch.size() - truePeakStretchReach : 0; remaining > 0;)
    {
        const size_t points = std::min (truePeakStretchPoints, remaining);
        stretch.resize (points + 2 * truePeakStretchReach, 0.0);
        readStretch (points);
        remaining -= points;
    }
    stretch.clear();
    started = false;
    return peak;
}

double materialTruePeak (const std::vector<float>& channel)
{
    VhTruePeakStream stream;
    stream.add (channel.data(), channel.size());
    return stream.finish();
}

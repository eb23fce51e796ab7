#include "signal/VhLoudnessMeter.h"

#include "signal/VhKWeighting.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr double noReading = -100.0;
constexpr double silentMeanSquare = 1.0e-15;
constexpr size_t blocksPerWindow = 4;       // 400 ms
constexpr size_t blocksShortTerm = 30;      // 3 s
constexpr size_t historyLimit = 144000;     // four hours of 100 ms steps
constexpr size_t historyTrim = 36000;
constexpr double absoluteGateLufs = -70.0;

double lufsFromMeanSquare (double meanSquare)
{
    return meanSquare <= silentMeanSquare ? noReading : 10.0 * std::log10 (meanSquare) - 0.691;
}

double gatedLoudness (const std::vector<double>& history)
{
    double sum = 0.0;
    for (double ms : history)
        sum += ms;

    const double threshold = 0.1 * sum / (double) history.size();
    double kept = 0.0;
    size_t keptCount = 0;
    for (double ms : history)
    {
        if (ms > threshold)
        {
            kept += ms;
            ++keptCount;
        }
    }

    if (keptCount == 0)
        return noReading;

    return lufsFromMeanSquare (kept / (double) keptCount);
}
} // namespace

void VhLoudnessMeter::addEnergy (double energy, int64_t count)
{
    while (count > 0)
    {
        const int64_t m = std::min (blockLength - samplesInBlock, count);
        const double share = ((double) m / (double) count) * energy;
        blockEnergy += share;
        energy -= share;
        samplesInBlock += m;

        if (samplesInBlock >= blockLength)
            finishBlock();

        count -= m;
    }
}

void VhLoudnessMeter::finishBlock()
{
    blockEnergies.push_back (blockEnergy);
    blockEnergy = 0.0;
    samplesInBlock = 0;
    if (blockEnergies.size() > blocksShortTerm)
        blockEnergies.erase (blockEnergies.begin());

    const size_t n = blockEnergies.size();
    if (n >= blocksPerWindow)
    {
        double recent = 0.0;
        for (size_t i = n - blocksPerWindow; i < n; ++i)
            recent += blockEnergies[i];

        const double meanSquare = recent / (double) (blocksPerWindow * (size_t) blockLength);
        momentaryLufs = lufsFromMeanSquare (meanSquare);

        if (momentaryLufs > absoluteGateLufs)
        {
            if (gatedHistory.size() > historyLimit)
                gatedHistory.erase (gatedHistory.begin(), gatedHistory.begin() + (std::ptrdiff_t) historyTrim);

            gatedHistory.push_back (meanSquare);
            integratedLufs = gatedLoudness (gatedHistory);
        }
    }

    if (n >= blocksShortTerm)
    {
        double all = 0.0;
        for (double e : blockEnergies)
            all += e;
        shortTermLufs = lufsFromMeanSquare (all / (double) (n * (size_t) blockLength));
    }
}

namespace
{
// The integrated loudness of one or two signals, run side by side through the channels of one
// K-weighting filter: each signal's sums take the same steps as on its own, and the two chains of
// the filter's recursion overlap instead of following one another.
template <size_t count>
std::array<double, count> integratedLoudnessOf (const std::array<const std::vector<float>*, count>& signals,
                                                double sampleRate)
{
    static_assert (count == 1 || count == 2, "the K-weighting filter holds two channels");
    std::array<double, count> lufs;
    lufs.fill (noReading);
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return lufs;

    VhKWeightingFilter f;
    kWeightingCoefficients (f, sampleRate);

    std::array<VhLoudnessMeter, count> meters;
    size_t longest = 0;
    for (size_t c = 0; c < count; ++c)
    {
        meters[c].blockLength = std::max<int64_t> (1, std::llround (0.1 * sampleRate));
        longest = std::max (longest, signals[c]->size());
    }

    constexpr size_t chunk = 1024;

    for (size_t start = 0; start < longest; start += chunk)
    {
        std::array<size_t, count> ends;
        size_t common = start + chunk;
        for (size_t c = 0; c < count; ++c)
        {
            ends[c] = std::clamp (signals[c]->size(), start, start + chunk);
            common = std::min (common, ends[c]);
        }

        std::array<double, count> energy {};
        for (size_t i = start; i < common; ++i)
            for (size_t c = 0; c < count; ++c)
            {
                const double y = kWeightSample (f, (int) c, (*signals[c])[i]);
                energy[c] += y * y;
            }

        for (size_t c = 0; c < count; ++c)
        {
            for (size_t i = common; i < ends[c]; ++i)
            {
                const double y = kWeightSample (f, (int) c, (*signals[c])[i]);
                energy[c] += y * y;
            }
            if (ends[c] > start)
                meters[c].addEnergy (energy[c], (int64_t) (ends[c] - start));
        }
    }

    for (size_t c = 0; c < count; ++c)
        lufs[c] = meters[c].integratedLufs;
    return lufs;
}
} // namespace

double integratedLoudness (const std::vector<float>& samples, double sampleRate)
{
    return integratedLoudnessOf<1> ({ &samples }, sampleRate)[0];
}

std::array<double, 2> integratedLoudness (const std::vector<float>& a, const std::vector<float>& b, double sampleRate)
{
    return integratedLoudnessOf<2> ({ &a, &b }, sampleRate);
}

/*
 * Turns a stream of energy chunks into momentary, short-term and integrated loudness. Chunks are
 * cut into blocks, and each completed block updates the readings from the blocks kept so far. The
 * integrated reading is worked out again from the stored window history whenever a new window
 * passes the absolute gate.
 */
#include "signal/VhLoudnessMeter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr double noReading = vhNoLoudnessReading;
constexpr size_t blocksPerWindow = 4;       // 400 ms
constexpr size_t blocksShortTerm = 30;      // 3 s
constexpr size_t historyLimit = 144000;     // four hours of 100 ms steps
constexpr size_t historyTrim = 36000;

double lufsFromMeanSquare (double meanSquare)
{
    return meanSquare <= vhSilentMeanSquare ? noReading : 10.0 * std::log10 (meanSquare) - 0.691;
}

// The history must not be empty, as its size divides the sum; finishBlock appends a window first.
// A tenth of the mean is 10 LU below it: for windows 1.0 and 0.01 the threshold is 0.0505, so only
// 1.0 is kept.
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
        // Energy and count both shrink by what was taken, so the energy per sample stays the same:
        // 1600 samples of energy 8 with 800 free in the block put 4 here and 4 in the next.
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

        // A window at or below the gate still sets the momentary reading but leaves the integrated
        // one as it was.
        if (momentaryLufs > vhAbsoluteGateLufs)
        {
            // Dropping many old windows at once keeps the costly shift rare; the integrated
            // reading no longer covers them.
            if (gatedHistory.size() > historyLimit)
                gatedHistory.erase (gatedHistory.begin(), gatedHistory.begin() + (std::ptrdiff_t) historyTrim);

            gatedHistory.push_back (meanSquare);
            integratedLufs = gatedLoudness (gatedHistory);
        }
    }

    // The block list is capped at 30, so n is exactly 30 here.
    if (n >= blocksShortTerm)
    {
        double all = 0.0;
        for (double e : blockEnergies)
            all += e;
        shortTermLufs = lufsFromMeanSquare (all / (double) (n * (size_t) blockLength));
    }
}

double integratedLoudness (const std::vector<float>& samples, double sampleRate)
{
    return vhLoudnessOf<1> ({ &samples }, sampleRate, nullptr)[0]; // one signal runs no pair
}

std::array<double, 2> integratedLoudness (const std::vector<float>& a, const std::vector<float>& b, double sampleRate)
{
    // The empty callback selects the template overload; three arguments would call this function
    // again.
    return integratedLoudness (a, b, sampleRate, [] (size_t, VhKWeightingPair::Lanes) {});
}

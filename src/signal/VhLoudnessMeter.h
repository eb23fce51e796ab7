#pragma once

#include "signal/VhKWeighting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

/** What a loudness reads before it has a reading. */
constexpr double vhNoLoudnessReading = -100.0;

/** The absolute gate: a window at or below it never counts towards a gated loudness. */
constexpr double vhAbsoluteGateLufs = -70.0;

/** A mean square at or below this is silence, which has no loudness. */
constexpr double vhSilentMeanSquare = 1.0e-15;

/** Gated programme loudness of one channel: 400 ms windows stepped by 100 ms, an absolute gate at
    -70 LUFS and a relative gate 10 LU below the mean of the windows that passed it. Energy arrives
    in chunks of K-weighted squares; -100.0 in any reading means there is no reading yet. */
struct VhLoudnessMeter
{
    int64_t blockLength = 4800;         // samples per 100 ms block
    double blockEnergy = 0.0;           // K-weighted energy gathered in the current block
    int64_t samplesInBlock = 0;         // samples gathered in the current block
    std::vector<double> blockEnergies;  // last completed blocks, at most 30 (3 s), oldest first
    std::vector<double> gatedHistory;   // mean squares of the 400 ms windows above the absolute gate
    double momentaryLufs = -100.0;      // last 400 ms
    double shortTermLufs = -100.0;      // last 3 s
    double integratedLufs = -100.0;     // gated loudness of everything so far

    /** Adds count samples whose K-weighted squares sum to energy. A chunk that straddles a block
        boundary is shared out between the blocks in proportion to its samples. */
    void addEnergy (double energy, int64_t count);

private:
    void finishBlock();
};

/** The integrated loudness, in LUFS, of one channel of samples at the given rate; -100.0 for an
    empty input, a rate that is not positive, or when no window passed the gates. */
double integratedLoudness (const std::vector<float>& samples, double sampleRate);

/** The integrated loudness of two signals, each read exactly as integratedLoudness reads it
    alone, in one pass that runs their filters side by side. */
std::array<double, 2> integratedLoudness (const std::vector<float>& a, const std::vector<float>& b, double sampleRate);

/** The same, calling alongside (i, x) for every index i below both signals' lengths, in order,
    from within the filters' loop, with x the two samples the filters take there, widened: work of
    the caller's whose chains do not wait on the filters' takes the time their recursion leaves
    idle. */
template <typename Alongside>
std::array<double, 2> integratedLoudness (const std::vector<float>& a, const std::vector<float>& b, double sampleRate,
                                          Alongside&& alongside);

/** Samples start .. end - 1 of two signals through the pair's lanes, in order, calling
    alongside (i, x) at each index i with the lanes' input x; returns each lane's sum of its
    squared outputs. */
template <typename Alongside>
VhKWeightingPair::Lanes vhWeighPairStretch (VhKWeightingPair& pair, const float* first, const float* second,
                                            size_t start, size_t end, Alongside&& alongside)
{
    VhKWeightingPair::Lanes sums {};
    for (size_t i = start; i < end; ++i)
    {
        const VhKWeightingPair::Lanes x { first[i], second[i] };
        const auto y = pair.next (x);
        sums += y * y;
        alongside (i, x);
    }
    return sums;
}

/** The integrated loudness of one or two signals, run side by side through the channels of one
    K-weighting filter: each signal's sums take the same steps as on its own, and the two chains of
    the filter's recursion overlap instead of following one another. Two signals go through the
    filter in chunks; weighPair (pair, start, end) runs the stretch of a chunk that both hold, as
    vhWeighPairStretch does over both signals, and returns its sums of squares. One signal never
    calls it. */
template <size_t count, typename WeighPair>
std::array<double, count> vhLoudnessOf (const std::array<const std::vector<float>*, count>& signals, double sampleRate,
                                        WeighPair&& weighPair)
{
    static_assert (count == 1 || count == 2, "the K-weighting filter holds two channels");
    std::array<double, count> lufs;
    lufs.fill (vhNoLoudnessReading);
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
        if constexpr (count == 2)
        {
            // Both signals a lane each, the state in registers for the chunk's common stretch;
            // a signal that runs on alone takes it from the filter.
            VhKWeightingPair pair (f);
            const auto sums = weighPair (pair, start, common);
            pair.storeState (f);
            energy = { sums[0], sums[1] };
        }
        else
        {
            for (size_t i = start; i < common; ++i)
            {
                const double y = kWeightSample (f, 0, (*signals[0])[i]);
                energy[0] += y * y;
            }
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

template <typename Alongside>
std::array<double, 2> integratedLoudness (const std::vector<float>& a, const std::vector<float>& b, double sampleRate,
                                          Alongside&& alongside)
{
    return vhLoudnessOf<2> ({ &a, &b }, sampleRate, [&] (VhKWeightingPair& pair, size_t start, size_t end)
    {
        return vhWeighPairStretch (pair, a.data(), b.data(), start, end, alongside);
    });
}

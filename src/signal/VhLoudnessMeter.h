#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

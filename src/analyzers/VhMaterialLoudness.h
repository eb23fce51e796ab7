#pragma once

#include "signal/VhKWeighting.h"
#include "signal/VhLoudnessMeter.h"
#include "signal/VhMaterialResult.h"

#include <cstdint>
#include <utility>
#include <vector>

// Loudness and peak readings of rendered material: gated integrated loudness over 400 ms windows
// (absolute gate -70 LUFS, relative gate -10 LU), loudness range over 3 s windows taken every
// 100 ms (relative gate -20 LU, 10th to 95th percentile), and the true peak read eight times oversampled.

/** Integrated loudness (LUFS, -100.0 when unmeasurable) and loudness range (LU; vhNotMeasured
    under materialLraBlocks whole 100 ms blocks) of a channel pair at the rate. The right channel
    may be shorter: its missing samples count as silence. */
std::pair<double, double> materialLoudness (const std::vector<float>& left, const std::vector<float>& right,
                                            double sampleRate);

/** The largest absolute value of the channel read at eight points per sample through the shared
    769-tap windowed-sinc interpolator (truePeakOversampled), silence counting past both ends;
    0 for an empty channel. */
double materialTruePeak (const std::vector<float>& channel);

/** materialLoudness read from a channel pair given a block at a time: the same blocks, sums and
    readings, whatever the blocks' sizes. */
class VhMaterialLoudnessMeter
{
public:
    explicit VhMaterialLoudnessMeter (double sampleRate);

    /** The next count samples of both channels; a null right channel is silence. */
    void add (const float* left, const float* right, std::size_t count);

    /** Integrated loudness (LUFS, -100.0 when unmeasurable) and loudness range (LU) of
        everything added. */
    std::pair<double, double> reading() const;

private:
    VhKWeightingFilter filter;
    VhLoudnessMeter meter;
    std::size_t blockLength = 1;
    std::size_t inBlock = 0;
    double energy = 0.0;
    std::vector<double> powers; // mean K-weighted power of each complete 100 ms block
};

/** materialTruePeak read from a channel given a block at a time, with the same stretches and
    the same value. */
class VhTruePeakStream
{
public:
    /** The next count samples. */
    void add (const float* samples, std::size_t count);

    /** The largest absolute value of everything added, silence counting past both ends. */
    double finish();

private:
    void readStretch (std::size_t points);

    std::vector<double> stretch; // from the filter's reach before the next point to read
    bool started = false;
    double peak = 0.0;
};

#include "analyzers/VhBurstTiming.h"

#include "analyzers/VhDynamicsLevels.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The element at rank count / 2 of values[from .. to] (inclusive), or fallback when empty. */
double medianOf (const std::vector<double>& values, int from, int to, double fallback)
{
    from = std::max (from, 0);
    to = std::min (to, (int) values.size() - 1);
    if (to < from)
        return fallback;
    std::vector<double> part (values.begin() + from, values.begin() + to + 1);
    const auto middle = part.begin() + (std::ptrdiff_t) (part.size() / 2);
    std::nth_element (part.begin(), middle, part.end());
    return *middle;
}

/** The first bin from `from` (below `end`) whose gain passes the level (downwards when falling),
    as a fractional bin position interpolated from the bin before; -1 when none does. */
double crossing (const std::vector<double>& gain, int from, int end, double level, bool falling)
{
    for (int j = std::max (from, 1); j < end; ++j)
    {
        if (falling ? gain[(size_t) j] > level : gain[(size_t) j] < level)
            continue;
        const double difference = gain[(size_t) j] - gain[(size_t) j - 1];
        if (std::abs (difference) <= 1.0e-9)
            return j;
        return j - 1 + (level - gain[(size_t) j - 1]) / difference;
    }
    return -1.0;
}
} // namespace

void readBurstTiming (const std::vector<double>& inputEnvelope, const std::vector<double>& outputEnvelope,
                      const VhBurstBins& b, VhDynamicsResult& result)
{
    const int count = (int) std::min (inputEnvelope.size(), outputEnvelope.size());
    // Each envelope's levels in dB once: the gain and the result's curves read the same values.
    std::vector<double> inDb ((size_t) count), outDb ((size_t) count), gainValue ((size_t) count);
    for (int j = 0; j < count; ++j)
    {
        inDb[(size_t) j] = dynamicsLevelDb (inputEnvelope[(size_t) j]);
        outDb[(size_t) j] = dynamicsLevelDb (outputEnvelope[(size_t) j]);
        gainValue[(size_t) j] = b.viaSidechain ? outDb[(size_t) j] : outDb[(size_t) j] - inDb[(size_t) j];
    }

    const int b0 = b.baselineSamples / b.binLength;
    const double baseline = medianOf (gainValue, b0 / 2, b0 - 3, 0.0);

    std::vector<double> gain ((size_t) count);
    result.burstTimeS.resize ((size_t) count);
    result.burstInDb.resize ((size_t) count);
    result.burstOutDb.resize ((size_t) count);
    result.burstGainDb.resize ((size_t) count);
    for (int j = 0; j < count; ++j)
    {
        gain[(size_t) j] = gainValue[(size_t) j] - baseline;
        result.burstTimeS[(size_t) j] = (float) (((double) j * b.binLength - b.baselineSamples) / b.sampleRate);
        result.burstInDb[(size_t) j] = (float) inDb[(size_t) j];
        result.burstOutDb[(size_t) j] = (float) outDb[(size_t) j];
        result.burstGainDb[(size_t) j] = (float) gain[(size_t) j];
    }

    const int e = (b.baselineSamples + b.burstSamples) / b.binLength;
    const double steady = medianOf (gain, e - (e - b0) / 5, e - 3, 0.0);
    if (! (steady < -1.0))
        return;

    const double msPerBin = b.binLength / b.sampleRate * 1000.0;
    const double attackAt = crossing (gain, b0, std::min (e, count), 0.63 * steady, true);
    if (attackAt >= 0.0)
        result.attackMs = std::max (attackAt + 0.5 - b0, 0.5) * msPerBin;
    const double releaseAt = crossing (gain, e, count, 0.37 * steady, false);
    if (releaseAt >= 0.0)
        result.releaseMs = std::max (releaseAt + 0.5 - e, 0.5) * msPerBin;
}

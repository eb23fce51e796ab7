#include "analyzers/VhNoiseLatencyProbe.h"

#include "signal/VhFft.h"
#include "signal/VhLcg48.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int noiseLength = 16384;
constexpr int captureLength = 131072;
constexpr int lagsSearched = 98304;

std::vector<float> probeNoise()
{
    VhLcg48 generator (VhLcg48::seedFromLetters ("VHDY"));
    std::vector<float> noise (noiseLength);
    for (auto& value : noise)
        value = (float) ((std::min (0.9999999, generator.nextUniform()) * 2.0 - 1.0) * 0.1);
    return noise;
}
} // namespace

int measureLatencyByNoise (const VhLevelRender& r)
{
    const auto noise = probeNoise();
    r.processor.reset();

    std::vector<double> capture;
    capture.reserve (captureLength);

    VhBlockRunner<float> runner (r.processor, { r.blockSize, r.channelMode, {} });
    const VhBlockLoop loop { captureLength, r.cancel, r.progress, r.progressFrom, r.progressTo };
    const auto feed = [&] (VhBlockRunner<float>& block, std::int64_t start)
    {
        block.feed ([&] (int i)
                    {
                        const auto n = start + i;
                        return n < noiseLength ? noise[(size_t) n] : 0.0f;
                    });
    };
    const auto take = [&] (VhBlockRunner<float>& block, const VhPlayedBlock& played)
    {
        for (int i = 0; i < played.count; ++i)
            capture.push_back (block.template kept<double> (i));
        return true;
    };
    juce::String cancelled;
    if (! vhPlayBlocks (runner, loop, feed, take, cancelled))
        return -1;

    if (! std::all_of (capture.begin(), capture.end(), [] (double y) { return std::isfinite (y); }))
        return -1;

    // Correlation at lag k = sum of out[n + k] in[n].
    const auto out = circularCorrelation (zeroPaddedHalfSpectrum (noise, captureLength),
                                          zeroPaddedHalfSpectrum (capture, captureLength), captureLength);

    int best = 0;
    double bestMagnitude = -1.0, sum = 0.0;
    for (int lag = 0; lag < lagsSearched; ++lag)
    {
        const double magnitude = std::abs (out[(size_t) lag]);
        sum += magnitude;
        if (magnitude > bestMagnitude)
        {
            bestMagnitude = magnitude;
            best = lag;
        }
    }
    return bestMagnitude > 8.0 * sum / lagsSearched ? best : -1;
}

#include "analyzers/VhNoiseLatencyProbe.h"

#include "signal/VhFft.h"
#include "signal/VhFiniteSamples.h"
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

    // The capture, its spectrum, the noise's and the correlation in storage the thread keeps:
    // every value is written before it is read.
    thread_local std::vector<double> capture, correlation;
    thread_local VhComplexSpectrum noiseSpectrum, captureSpectrum;
    capture.resize (captureLength);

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
        keptInDouble (block, played.count, capture.data() + played.start);
        return true;
    };
    juce::String cancelled;
    if (! vhPlayBlocks (runner, loop, feed, take, cancelled))
        return -1;

    if (! vhAllFinite (capture.data(), captureLength))
        return -1;

    // Correlation at lag k = sum of out[n + k] in[n].
    realHalfSpectrum (noise.data(), noise.size(), captureLength, noiseSpectrum);
    realHalfSpectrum (capture.data(), capture.size(), captureLength, captureSpectrum);
    circularCorrelation (noiseSpectrum, captureSpectrum, captureLength, correlation);
    const auto& out = correlation;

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

#include "analyzers/VhNoiseLatencyProbe.h"

#include "core/VhPlayHead.h"
#include "signal/VhChannelMode.h"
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

    juce::AudioBuffer<float> buffer (std::max (2, r.feed.bufferChannels), r.blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    std::vector<double> capture;
    capture.reserve (captureLength);

    for (std::int64_t start = 0; (int) capture.size() < captureLength; start += r.blockSize)
    {
        if (r.cancel && r.cancel())
            return -1;
        for (int i = 0; i < r.blockSize; ++i)
        {
            const auto n = start + i;
            const float x = n < noiseLength ? noise[(size_t) n] : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, r.channelMode == VhChannelMode::side ? -x : x);
        }
        r.processor.processBlock (buffer, midi);
        midi.clear();
        VhPlayHead::advance (r.processor, r.blockSize);

        for (int i = 0; i < r.blockSize && (int) capture.size() < captureLength; ++i)
            capture.push_back (keptOutputSample (buffer, r.channelMode, i));
        if (r.progress != nullptr)
            r.progress->exchange (r.progressFrom + (r.progressTo - r.progressFrom) * (float) capture.size() / captureLength);
    }

    if (! std::all_of (capture.begin(), capture.end(), [] (double y) { return std::isfinite (y); }))
        return -1;

    VhComplexSpectrum out (captureLength), in (captureLength);
    for (int i = 0; i < captureLength; ++i)
        out[(size_t) i] = capture[(size_t) i];
    for (int i = 0; i < noiseLength; ++i)
        in[(size_t) i] = noise[(size_t) i];
    fftInPlace (out);
    fftInPlace (in);

    // Correlation at lag k = sum of out[n + k] in[n]: the inverse transform of OUT times conj(IN),
    // taken as the forward transform of its conjugate.
    for (int i = 0; i < captureLength; ++i)
        out[(size_t) i] = std::conj (out[(size_t) i] * std::conj (in[(size_t) i]));
    fftInPlace (out);

    int best = 0;
    double bestMagnitude = -1.0, sum = 0.0;
    for (int lag = 0; lag < lagsSearched; ++lag)
    {
        const double magnitude = std::abs (out[(size_t) lag].real());
        sum += magnitude;
        if (magnitude > bestMagnitude)
        {
            bestMagnitude = magnitude;
            best = lag;
        }
    }
    return bestMagnitude > 8.0 * sum / lagsSearched ? best : -1;
}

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

    // The capture, its spectrum and the noise's in storage the thread keeps: every value is
    // written before it is read. Once its spectrum is taken, the capture's storage holds the
    // correlation: no buffer of its size is added to the heap's peak. Both spectra are taken out
    // of place, as the correlation's inverse is: plans of one shape, which share tables the
    // library works out afresh in every process. The noise is the same every time: its spectrum
    // is taken once per thread, from the noise zero-padded in the capture's storage.
    thread_local std::vector<double> capture;
    thread_local VhComplexSpectrum noiseSpectrum, captureSpectrum;
    capture.resize (captureLength);
    if (noiseSpectrum.empty())
    {
        std::copy (noise.begin(), noise.end(), capture.begin());
        std::fill (capture.begin() + noiseLength, capture.end(), 0.0);
        realHalfSpectrumApart (capture.data(), captureLength, noiseSpectrum);
    }

    VhBlockRunner<float> runner (r.processor, { r.blockSize, r.channelMode, {} });
    auto loop = r.blockLoop();
    loop.length = captureLength;
    // The noise, then silence: only a block that holds the noise's end takes a test per sample.
    const auto feed = [&] (VhBlockRunner<float>& block, std::int64_t start)
    {
        const float* from = noise.data() + std::min<std::int64_t> (start, noiseLength);
        if (start + block.blockSize() <= noiseLength)
            block.feed ([&] (int i) { return from[i]; });
        else if (start >= noiseLength)
            block.feed ([] (int) { return 0.0f; });
        else
            block.feed ([&] (int i) { return start + i < noiseLength ? from[i] : 0.0f; });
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

    // Correlation at lag k = sum of out[n + k] in[n]: the inverse transform of conj(in) x out,
    // bin by bin, with the products and sums of the complex product written out. The values are
    // finite, and the library's product checks every bin for the infinities a NaN might hide.
    realHalfSpectrumApart (capture.data(), captureLength, captureSpectrum);
    const auto* x = reinterpret_cast<const double*> (noiseSpectrum.data());
    auto* y = reinterpret_cast<double*> (captureSpectrum.data());
    for (size_t k = 0; k < captureSpectrum.size(); ++k)
    {
        const double xr = x[2 * k], xi = x[2 * k + 1], yr = y[2 * k], yi = y[2 * k + 1];
        y[2 * k] = xr * yr + xi * yi;
        y[2 * k + 1] = xr * yi - xi * yr;
    }
    auto& correlation = capture;
    unscaledInverseHalfSpectrum (captureLength, captureSpectrum, correlation);

    // The lags are told apart by magnitude as the correlation divided by the size and multiplied
    // back gives them: a power of two scales exactly, except where the division sinks below the
    // normal numbers and rounds. Every lag takes both steps, with the exact reciprocal: the same
    // products, and no branch on a value's size, which the exact zeros scattered among the lags
    // of an output that falls silent would keep mispredicting.
    constexpr double reciprocal = 1.0 / captureLength;
    int best = 0;
    double bestMagnitude = -1.0, sum = 0.0;
    for (int lag = 0; lag < lagsSearched; ++lag)
    {
        const double magnitude = std::abs (correlation[(size_t) lag] * reciprocal * captureLength);
        sum += magnitude;
        if (magnitude > bestMagnitude)
        {
            bestMagnitude = magnitude;
            best = lag;
        }
    }
    return bestMagnitude > 8.0 * sum / lagsSearched ? best : -1;
}

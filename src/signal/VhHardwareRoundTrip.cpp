/*
 * Sends a fixed noise burst through the processor as one run of 128 blocks, records what returns
 * and takes the lag of strongest correlation as the delay. Only the first 16 blocks carry noise;
 * the silent rest keep the stream going until the echo, which cannot begin before block 64, is in.
 * An error or a cancel ends the run early.
 */
#include "signal/VhHardwareRoundTrip.h"

#include "signal/VhFft.h"

namespace
{
constexpr int probeLength = 8192;
constexpr int blockLength = 512;
constexpr int blockCount = 128;
constexpr int recordLength = blockLength * blockCount;
// This is recordLength minus probeLength, so an echo at any searched lag lies whole in the
// recording and does not wrap round.
constexpr int roundTripLagsSearched = 57344;

std::vector<float> roundTripProbeNoise()
{
    juce::Random random (1213680705);
    std::vector<float> probe (probeLength);
    for (auto& s : probe)
        s = (random.nextFloat() * 2.0f - 1.0f) * 0.1f;
    return probe;
}
} // namespace

VhRoundTrip measureHardwareRoundTrip (VhHardwareProcessor& processor, const std::function<bool()>& cancelled)
{
    const auto probe = roundTripProbeNoise();
    processor.reset();
    // A failed measurement then leaves 0, not the latency of an earlier loop.
    if (processor.getLatencySamples() != 0)
        processor.setMeasuredLatency (0);

    std::vector<float> recording ((size_t) recordLength, 0.0f);
    juce::AudioBuffer<float> block (2, blockLength);
    for (int b = 0; b < blockCount; ++b)
    {
        for (int i = 0; i < blockLength; ++i)
        {
            const int k = b * blockLength + i;
            const float s = k < probeLength ? probe[(size_t) k] : 0.0f;
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }
        processor.exchangeBlock (block, &cancelled);
        if (cancelled && cancelled())
            return { -1, "aborted" };
        if (auto error = processor.getError(); error.isNotEmpty())
            return { -1, error };
        std::copy_n (block.getReadPointer (0), blockLength, recording.begin() + b * blockLength);
    }

    const auto probeSpectrum = zeroPaddedHalfSpectrum (probe, recordLength);
    const auto recordSpectrum = zeroPaddedHalfSpectrum (recording, recordLength);
    const auto correlation = circularCorrelation (probeSpectrum, recordSpectrum, recordLength);

    int best = 0;
    double peak = 0.0, sum = 0.0;
    for (int lag = 0; lag < roundTripLagsSearched; ++lag)
    {
        // The magnitude also finds an echo whose polarity the gear inverts.
        const double magnitude = std::abs (correlation[(size_t) lag]);
        sum += magnitude;
        if (magnitude > peak)
        {
            peak = magnitude;
            best = lag;
        }
    }
    // The echo comes back behind the insert's own lead of silence; one that seems to come earlier
    // is no echo of the probe.
    if (peak <= 1e-9 || peak < 8.0 * sum / roundTripLagsSearched || best < VhHardwareProcessor::preRollFrames)
        return {};
    // A peak at lag 33000 sets a latency of 33000 and returns a round trip of 232.
    processor.setMeasuredLatency (best);
    return { best - VhHardwareProcessor::preRollFrames, {} };
}

/*
 * Measures distortion at a row of points, along frequency at a fixed level or along level at a
 * fixed frequency. For each point runThdSweep plays a tone that fits the FFT exactly, takes its
 * spectrum and passes it to appendPoint, which adds one entry to each per-point list. The other
 * channel, when captured, is reduced to one worst reading for the whole sweep.
 */
#include "analyzers/VhHarmonicMaths.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "signal/VhChannelMode.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhSlotRender.h"

#include <cmath>
#include <limits>
#include <optional>
#include <span>

namespace
{
// Stands in for a reading that could not be taken, so the lists keep equal lengths and one index
// means the same point in all of them.
constexpr float invalidPointDb = std::numeric_limits<float>::quiet_NaN();

struct SweepPoint
{
    double frequency = 1000.0;
    double levelDb = -6.0;
};

// Needs count to be at least 2, because the position divides by count - 1; runThdSweep sees to
// that. Point 0 lies at the start of the range and point count - 1 at its end.
SweepPoint sweepPoint (const VhHarmonicsAnalyzer::SweepParams& params, double levelSweepTone, int p, int count)
{
    const double position = (double) p / (double) (count - 1);
    if (params.againstLevel)
        return { levelSweepTone, params.levelFromDb + (params.levelToDb - params.levelFromDb) * position };

    // Points are evenly spaced in pitch. At 48 kHz, 0.45 x rate is 21600, so the top is 20000 Hz
    // and the middle point lies near 632 Hz; at 44.1 kHz the top is 19845 Hz.
    const double top = std::min (0.45 * params.sampleRate, 20000.0);
    return { 20.0 * std::pow (top / 20.0, position), params.levelDb };
}

/** Takes one point's reading of the other channel into the largest so far: a point that resolved
    it outweighs every point that did not; among points that did not, the largest THD is kept with
    the highest noise limit, which lies above each of them. */
void takeOtherChannelPoint (VhThdSweepResult& result, const VhOtherChannelThd& other)
{
    if (! vhIsMeasured (other.thdDb))
        return;
    const bool pointBelow = thdBelowFloor (other.thdDb, other.noiseLimitDb, result.precisionBits);
    // Having nothing kept yet counts as unresolved, so the first resolved point always takes over.
    const bool keptBelow = ! vhIsMeasured (result.otherChannelThdDb) || result.otherChannelThdBelowFloor();
    if (pointBelow && ! keptBelow)
        return;
    // A resolved point replaces the kept value even when it is lower: an unresolved -80 dB gives
    // way to a resolved -90 dB, and the noise limit goes with it.
    if (! pointBelow && keptBelow)
    {
        result.otherChannelThdDb = other.thdDb;
        result.otherChannelThdNoiseLimitDb = vhNotMeasured;
        return;
    }
    // Reached only when both readings are resolved, both are unresolved, or nothing was kept
    // before, so a plain maximum compares like with like.
    result.otherChannelThdDb = std::max (result.otherChannelThdDb, other.thdDb);
    if (pointBelow)
        result.otherChannelThdNoiseLimitDb = std::max (result.otherChannelThdNoiseLimitDb, other.noiseLimitDb);
}

/** Reads one point's spectrum, taken from samples, into the result's per-point lists. */
void appendPoint (VhThdSweepResult& result, const std::vector<double>& X, std::span<const double> samples, int k,
                  int n, double amplitude, float axisValue, const std::vector<double>* otherChannel)
{
    // The lower bound keeps the divisions and logarithms below finite when the bin is empty. The
    // validity test takes n x amplitude / 2 as the bin's magnitude at unity gain: with n = 65536
    // and amplitude 0.5 that is 16384, and the tone must reach 0.164.
    const double fundamental = std::max (1e-12, X[(size_t) k]);
    // No more than 100 dB below what a unity-gain plug-in returns.
    const bool valid = fundamental >= 0.5 * n * amplitude * 1e-5;
    const auto s = harmonicSummary (X, k, VhSpurFloor::none);
    const double f2 = fundamental * fundamental;

    // A valid tone without any counted harmonic leaves THD unread, while THD+N and the spur are
    // still reported.
    const bool thdRead = valid && s.harmonicCount > 0;
    const auto noiseLimit = thdRead ? thdNoiseLimitDb (X, k, fundamental) : std::nullopt;
    if (otherChannel != nullptr && valid)
    {
        const VhMainChannelReading main { X, noiseLimit, samples };
        const auto other = otherChannelThd (*otherChannel, k, n, fundamental, &main);
        takeOtherChannelPoint (result, other);
        // Updated even when this point's THD on the other channel was not measured.
        result.otherChannelLevelDiffDb = std::max (result.otherChannelLevelDiffDb, other.levelDiffDb);
    }

    result.axis.push_back (axisValue);
    // Both terms are powers, hence 10 x log10: a harmonic power of 1 against a fundamental of 1000
    // gives 10 x log10 (1 / 1000000) = -60 dB.
    result.thdDb.push_back (thdRead ? (float) (10.0 * std::log10 (std::max (1e-24, s.harmonicPower) / f2)) : invalidPointDb);
    result.thdNoiseLimitDb.push_back (noiseLimit ? (float) *noiseLimit : invalidPointDb);
    const auto lines = valid ? harmonicLinesDb (X, k, 5, fundamental) : std::vector<double>();
    result.thdnDb.push_back (valid ? (float) (10.0 * std::log10 (std::max (1e-24, s.otherPower) / f2)) : invalidPointDb);
    result.worstSpurDb.push_back (valid ? (float) (20.0 * std::log10 (std::max (1e-12, s.worstSpur) / fundamental))
                                        : invalidPointDb);
    // Bin 0 means that no spur was found; the noise then stays 0 and the line becomes NaN instead
    // of the logarithm of 0.
    const double spurNoise = valid && s.worstSpurBin > 0 ? noiseAroundBin (X, k, s.worstSpurBin) : 0.0;
    result.spurLineDb.push_back (spurNoise > 0.0 ? (float) (20.0 * std::log10 (spurNoise / fundamental) + vhfloor::spurAboveNoiseDb)
                                                 : invalidPointDb);
    // Orders 2 to 5 fill lists 0 to 3. An order past n / 2 has no bin: with n = 65536 and k =
    // 10000, the third harmonic at 30000 is read and the fourth at 40000 gets NaN. The noise lines
    // may be fewer than four, so their index is checked too.
    for (int h = 2; h <= 5; ++h)
    {
        const auto j = (size_t) (h - 2);
        result.harmonicDb[j].push_back (
            valid && h * k <= n / 2 ? (float) (20.0 * std::log10 (std::max (1e-12, X[(size_t) (h * k)]) / fundamental))
                                    : invalidPointDb);
        result.harmonicLineDb[j].push_back (j < lines.size() ? (float) lines[j] : invalidPointDb);
    }
}
} // namespace

VhThdSweepResult VhHarmonicsAnalyzer::runThdSweep (VhPluginSlot& slot, const SweepParams& params,
                                                  std::atomic<float>* progress, const std::function<bool()>& cancel)
{
    VhThdSweepResult result;
    result.fftSize = params.fftSize;
    result.againstLevel = params.againstLevel;
    result.levelDb = params.levelDb;
    result.channel = channelModeName (params.channelMode);

    VhSlotRender render (slot, params.doublePrecision, params.sampleRate, params.blockSize);
    fillResultHead (result, render, params.sampleRate);
    if (render.processor() == nullptr)
    {
        result.error = VhSlotRender::noPluginText;
        return result;
    }
    result.precisionBits = render.precisionBits();

    const int n = params.fftSize;
    const double rate = params.sampleRate;
    const int count = std::max (2, params.points);
    const int latency = render.reportedLatency();

    // Replaces the requested frequency by that of its FFT bin, so that the tone repeats exactly
    // every n samples. With n = 65536 at 48 kHz, bins lie 0.732 Hz apart.
    if (params.againstLevel)
        result.frequency = coherentBin (params.frequency, n, rate) * rate / n;

    // Only a mode that names a single side has another channel to compare; otherwise appendPoint
    // receives null and skips that part.
    const bool captureOther = params.channelMode == VhChannelMode::left || params.channelMode == VhChannelMode::right;
    std::vector<double> output, other, X; // X: each point's spectrum, read before the next
    // A level sweep plays one tone at every point: its period is made once, at unit amplitude,
    // and played at each point's level.
    const auto levelSweepTone = params.againstLevel ? makeBinSine (1.0, coherentBin (result.frequency, n, rate), n)
                                                    : VhPeriodicSamples();

    for (int p = 0; p < count; ++p)
    {
        const auto point = sweepPoint (params, result.frequency, p, count);
        const int k = coherentBin (point.frequency, n, rate);
        const double amplitude = std::pow (10.0, point.levelDb / 20.0);
        const auto tone = params.againstLevel ? VhPeriodicSamples { levelSweepTone.period, amplitude }
                                              : makeBinSine (amplitude, k, n);

        // The first point waits a second for the plug-in to settle; later points only for the
        // step from the previous tone.
        const double settle = p == 0 ? rate : (params.againstLevel ? 0.5 : 0.25) * rate;
        // The latency comes on top of the settling time, because the tone reaches the output that
        // much later. At 48 kHz the first point skips 48000 samples plus latency, later ones 24000
        // in a level sweep or 12000 in a frequency sweep.
        const int skip = (int) settle + latency;

        // A render that returns false ends the sweep, and the points already read stay in the
        // result.
        if (! render.renderTimed (params.blockSize, params.channelMode, skip, n, tone,
                                  output, result.error, progress, (float) p / (float) count,
                                  (float) (p + 1) / (float) count, cancel, nullptr,
                                  captureOther ? &other : nullptr))
            return result;

        toneSpectrum (output, 0, n, X);
        // Reports the frequency actually played, which can differ slightly from the one sweepPoint
        // asked for.
        const float axisValue = (float) (params.againstLevel ? point.levelDb : k * rate / n);
        appendPoint (result, X, { output.data(), (size_t) n }, k, n, amplitude, axisValue, captureOther ? &other : nullptr);
    }
    return result;
}

/*
 * Works out a response curve, a harmonics reading and a scope picture from the newest output a
 * running slot has collected. All three first wait until the latency, the analysis window and a
 * settling time have passed, and return nothing until then, so a caller can simply ask again
 * later. The stimulus is periodic, and the slot's count of stimulus samples tells where in a
 * period the captured output begins. The slot state also carries the averaged power spectrum of
 * the harmonics from one call to the next, so those readings grow steadier with time.
 */
#include "analyzers/VhLiveAnalyses.h"

#include "analyzers/VhHarmonicMaths.h"
#include "signal/VhHalfSpectrum.h"
#include "signal/VhLiveSignals.h"
#include "signal/VhPerformanceCounter.h"
#include "signal/VhPeriodicStimuli.h"
#include "signal/VhPhaseMaths.h"
#include "signal/VhResponseCurves.h"
#include "signal/VhResponseGrid.h"

#include <cmath>

namespace
{
void fillHead (VhResultHead& record, const VhLiveSlotState& state, const VhLiveAnalysisSpec& spec)
{
    record.slot = spec.slot;
    record.pluginName = state.displayName;
    record.sampleRate = spec.sampleRate;
}

// Rounds down: 0.25 s at 48000 Hz is 12000 samples.
std::int64_t settleSamples (double seconds, double sampleRate)
{
    return (std::int64_t) (seconds * sampleRate);
}
} // namespace

// Both spectra come from the very samples that are played, so the analysis can divide by them
// directly. A level of -20 dB becomes an amplitude of 0.1.
VhLiveCurveStimulus VhLiveCurveStimulus::make (double levelDb)
{
    VhLiveCurveStimulus s;
    s.samples = makePeriodicNoise (period, std::pow (10.0, levelDb / 20.0));
    const std::vector<double> asDoubles (s.samples.begin(), s.samples.end());
    s.magnitudes = magnitudeSpectrum (asDoubles);
    s.spectrum = zeroPaddedHalfSpectrum (asDoubles, period);
    return s;
}

// Works on the excess phase, what remains beyond the minimum phase that goes with the magnitude,
// so a filter's own phase shift is not taken for delay.
double liveMeasureDelay (const VhComplexSpectrum& transfer, int period)
{
    const auto excess = excessPhaseSpectrum (transfer, period);
    return excessPhaseDelay (excess, period, period);
}

std::optional<VhCurveResult> analyseLiveCurve (VhLiveSlotState& state, const VhLiveAnalysisSpec& spec,
                                               const VhLiveCurveStimulus& stimulus, double levelDb)
{
    constexpr int n = VhLiveCurveStimulus::period;
    constexpr int bins = n / 2 + 1;
    if ((int) stimulus.magnitudes.size() != bins
        || state.samplesPushed < state.reportedLatency + n + settleSamples (0.15, spec.sampleRate))
        return std::nullopt;

    std::vector<double> capture;
    if (! state.read (n, n, capture))
        return std::nullopt;
    const auto y = zeroPaddedHalfSpectrum (capture, n);

    // The capture starts d samples into a stimulus period: the stimulus spectrum is turned to match.
    const auto d = (int) (((state.stimulusEnd() - n) % n + n) % n);
    if ((int) state.crossSpectrum.size() != bins)
        state.crossSpectrum.assign ((size_t) bins, {});

    double largest = 0.0;
    for (double m : stimulus.magnitudes)
        largest = std::max (largest, m);
    // Keeps bins with almost no stimulus from blowing up the division. A bin at 1e-4 of the
    // largest magnitude comes out at half its value, while strong bins are hardly changed.
    const double eps = (1e-4 * largest) * (1e-4 * largest);

    VhComplexSpectrum transfer ((size_t) bins);
    for (int k = 0; k < bins; ++k)
    {
        const double angle = juce::MathConstants<double>::twoPi * (double) k * (double) d / (double) n;
        const auto rotated = stimulus.spectrum[(size_t) k] * std::polar (1.0, angle);
        // Replaced on each call, not averaged.
        state.crossSpectrum[(size_t) k] = y[(size_t) k] * std::conj (rotated);
        const double m = stimulus.magnitudes[(size_t) k];
        transfer[(size_t) k] = state.crossSpectrum[(size_t) k] / (m * m + eps);
    }

    const double delay = liveMeasureDelay (transfer, n);

    VhCurveResult result;
    fillHead (result, state, spec);
    result.levelDb = levelDb;
    result.reportedLatency = state.reportedLatency;
    // The delay is known only modulo the period: take the multiple nearest the reported latency.
    result.measuredLatency = state.reportedLatency < 1
                               ? delay
                               : std::round (((double) state.reportedLatency - delay) / n) * n + delay;
    result.channel = spec.channel;

    const auto curves = buildResponseCurves (transfer, n);
    // Takes the delay as measured, without the added periods: a shift by a whole period turns each
    // bin by full circles and leaves no trace in the transfer.
    analyseResponse (result, curves, n, delay, smoothingHalfWidth (1.0 / 12.0, spec.sampleRate));
    return result;
}

std::optional<VhHarmonicsResult> analyseLiveHarmonics (VhLiveSlotState& state, const VhLiveAnalysisSpec& spec,
                                                       int toneBin, double amplitude)
{
    constexpr int n = liveHarmonicsSize;
    constexpr int bins = n / 2 + 1;
    if (state.samplesPushed < state.reportedLatency + n + settleSamples (0.25, spec.sampleRate))
        return std::nullopt;

    std::vector<double> capture;
    if (! state.read (n, n, capture))
        return std::nullopt;
    auto m = toneSpectrum (capture, 0, n);

    // A missing or differently sized average starts again from zero.
    if ((int) state.averagedPower.size() != bins)
    {
        state.averagedPower.assign ((size_t) bins, 0.0);
        state.averagedCount = 0;
    }
    // The weights are 1, 1/2, 1/3 and so on, a plain mean over the first ten captures. From then
    // on 0.1 is the least, so older captures fade and the reading can follow a changed setting.
    const double weight = std::max (0.1, 1.0 / (double) (state.averagedCount + 1));
    ++state.averagedCount;
    for (size_t k = 0; k < (size_t) bins; ++k)
    {
        state.averagedPower[k] += weight * (m[k] * m[k] - state.averagedPower[k]);
        // From here on m is the averaged spectrum, so all figures below rest on the same data.
        m[k] = std::sqrt (state.averagedPower[k]);
    }

    const double fundamental = std::max (1e-12, m[(size_t) toneBin]);
    // Gives no reading when the tone lies more than 100 dB below the line expected for its
    // amplitude, since ratios to it would mean little. The capture has entered the average by
    // then.
    if (amplitude * n * 0.5 * 1e-5 > fundamental)
        return std::nullopt;

    const auto summary = harmonicSummary (m, toneBin);
    const double f2 = fundamental * fundamental;

    VhHarmonicsResult result;
    fillHead (result, state, spec);
    result.frequency = toneBin * spec.sampleRate / n;
    result.levelDb = 20.0 * std::log10 (std::max (1e-12, amplitude));
    result.fftSize = n;
    result.fundamentalBin = toneBin;
    result.binHz = spec.sampleRate / n;
    if (summary.harmonicCount > 0)
    {
        result.thdDb = 10.0 * std::log10 (std::max (1e-24, summary.harmonicPower) / f2);
        // -40 dB is 1 percent.
        result.thdPercent = 100.0 * std::pow (10.0, result.thdDb / 20.0);
        result.thdNoiseLimitDb = thdNoiseLimitDb (m, toneBin, fundamental).value_or (vhNotMeasured);
        result.harmonicLineDb = harmonicLinesDb (m, toneBin, VhHarmonicsResult::highestListedHarmonic, fundamental);
    }
    else
    {
        // Without a harmonic to measure, NaN keeps the result from looking like extremely low
        // distortion.
        result.thdDb = std::numeric_limits<double>::quiet_NaN();
        result.thdPercent = std::numeric_limits<double>::quiet_NaN();
    }
    result.thdnDb = 10.0 * std::log10 (std::max (1e-24, summary.otherPower) / f2);
    result.worstSpurDb = 20.0 * std::log10 (std::max (1e-12, summary.worstSpur) / fundamental);
    result.worstSpurBin = summary.worstSpurBin;
    result.spurAboveLocalFloorDb = aboveNoiseAroundDb (m, toneBin, summary.worstSpurBin);
    result.dcDb = 20.0 * std::log10 (std::max (1e-12, m[0]) / fundamental);
    if (summary.floorBins > 0)
    {
        result.floorDb = 20.0 * std::log10 (std::max (1e-12, summary.floorMedian) / fundamental);
        result.floorLimitDb = medianBinFloorDb (vhfloor::toneFloorDb (result.precisionBits), summary.floorBins);
    }
    result.truePeakDb = vhNotMeasured;
    // Ticks become seconds, then nanoseconds, shared over the samples: 0.01 s for 100000 samples
    // is 100 ns each. Before anything is processed it is 0.
    result.cpuNsPerSample = state.processedSamples > 0
                              ? (double) state.processTicks / (double) vhPerformanceTicksPerSecond * 1e9
                                    / (double) state.processedSamples
                              : 0.0;
    result.latencySamples = state.reportedLatency;
    result.spectrumDb.resize ((size_t) bins);
    // Relative to the fundamental, so the tone's own bin reads 0 dB.
    for (size_t k = 0; k < (size_t) bins; ++k)
        result.spectrumDb[k] = (float) (20.0 * std::log10 (std::max (1e-12, m[k]) / fundamental));
    result.channel = spec.channel;
    return result;
}

std::optional<VhScopeResult> analyseLiveScope (const VhLiveSlotState& state, const VhLiveAnalysisSpec& spec,
                                               const VhLiveScopeSpec& scope)
{
    const int period = scope.period;
    const int length = 4 * period;
    // Four periods plus a margin of 512 samples must fit in the ring, so a long period gives no
    // picture at all.
    constexpr int ring = VhLiveSlotState::ringLength;
    if (length + 512 >= ring
        || state.samplesPushed < length + state.reportedLatency + settleSamples (0.25, spec.sampleRate))
        return std::nullopt;

    // The output of a period's first sample arrives h samples later; the newest sample's position
    // in the stimulus tells how far back that lies.
    const int shift = state.reportedLatency + scope.shiftSamples;
    const std::int64_t h = shift < 1 ? 0 : shift;
    const std::int64_t l = state.stimulusEnd() - length - h;
    // With a period of 100, a length of 400, h of 30 and a stimulus end of 1050, l is 620 and back
    // is 420. The capture starts at 630, the output of stimulus sample 600, where a period begins.
    const std::int64_t back = length + l % period;
    // A negative remainder makes back shorter than the window, and a large one would reach into
    // the ring's oldest 512 samples.
    if (back < length || back > ring - 512)
        return std::nullopt;

    std::vector<double> capture;
    if (! state.read ((int) back, length, capture))
        return std::nullopt;

    VhScopeResult result;
    fillHead (result, state, spec);
    result.toneHz = spec.sampleRate / period;
    result.timeMs.resize ((size_t) length);
    result.input.resize ((size_t) length);
    result.output.resize ((size_t) length);
    double sumSquares = 0.0, peak = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double v = capture[(size_t) i];
        result.timeMs[(size_t) i] = (float) (i * 1000.0 / spec.sampleRate);
        // The input is computed, not recorded. It begins at phase 0, as the captured output does,
        // so the two curves line up.
        result.input[(size_t) i] = (float) (liveWaveformValue (scope.waveform, (double) (i % period) / period) * scope.amplitude);
        result.output[(size_t) i] = (float) v;
        sumSquares += v * v;
        peak = std::max (peak, std::abs (v));
    }
    result.inputPeakDb = 20.0 * std::log10 (std::max (1e-9, scope.amplitude));
    result.outputPeakDb = 20.0 * std::log10 (std::max (1e-9, peak));
    // Taken over four whole periods, so no part of a cycle biases the mean. The floor of 1e-18 in
    // power matches 1e-9 in amplitude, -180 dB.
    result.outputRmsDb = 10.0 * std::log10 (std::max (1e-18, sumSquares / length));
    result.latency = state.reportedLatency;
    result.channel = spec.channel;
    return result;
}

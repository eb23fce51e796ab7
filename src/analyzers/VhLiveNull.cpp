/*
 * Measures how far slot B's output is from slot A's over 8192 samples, after lining the two up and
 * matching their loudness. analyseLiveNull chooses read delays from the reported latencies,
 * refines them with lateness, then derives the gain, the residual, the verdict and the display
 * spectra from the same two captures. State passes between calls in the caller's
 * VhLiveNullSmoothing, which is left untouched when a call ends early without a null. The captures
 * must be final before the loudness is taken, because the gain scales B and the residual depends
 * on both.
 */
#include "analyzers/VhLiveNull.h"

#include "core/VhNotMeasured.h"
#include "signal/VhFft.h"
#include "signal/VhKWeighting.h"
#include "signal/VhSilentOutput.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int liveNullLength = 8192;
constexpr int liveNullRing = VhLiveSlotState::ringLength;
constexpr int margin = liveNullLength + 512; // the capture and one block must fit the ring beside the delay
constexpr int largestLiveLag = 2048;
constexpr int displayPoints = 1024;

/** How much later B's capture is than A's, from their circular correlation; 0 when no clear
    peak stands out within largestLiveLag. */
int lateness (const std::vector<double>& a, const std::vector<double>& b)
{
    // The correlation is circular, so a negative lag wraps to the upper half: index 20 means 20,
    // index 8172 means 8172 - 8192 = -20. Magnitudes are compared, so a polarity-inverted B can
    // still be lined up.
    const auto r = circularCorrelation (realHalfSpectrum (a.data(), a.size(), liveNullLength), realHalfSpectrum (b.data(), b.size(), liveNullLength), liveNullLength);
    size_t best = 0;
    double sum = 0.0;
    for (size_t i = 0; i < r.size(); ++i)
    {
        sum += std::abs (r[i]);
        if (std::abs (r[i]) > std::abs (r[best]))
            best = i;
    }
    const int lag = best < (size_t) liveNullLength / 2 ? (int) best : (int) best - liveNullLength;
    // The peak must exceed eight times the summed magnitudes divided by 8192; a repetitive or
    // noisy correlation without such a peak leaves the reported alignment alone.
    if (lag == 0 || std::abs (lag) > largestLiveLag || ! (std::abs (r[best]) > 8.0 * sum / liveNullLength))
        return 0;
    return lag;
}

// The limits are tested from the deepest null upwards and are strict, so the order matters:
// exactly -60 dB is not "effectively identical" but falls through to "very close".
const char* verdictOf (double depthDb)
{
    if (depthDb < -90.0) return "identical (nulls to silence)";
    if (depthDb < -60.0) return "effectively identical";
    if (depthDb < -40.0) return "very close - minor differences";
    if (depthDb < -25.0) return "similar, but measurably different";
    if (depthDb < -10.0) return "clearly different";
    return "very different (or time-variant)";
}

/** How far a slot's capture, taken `delay` samples before the end of its ring, differs from the
    stimulus it was fed, lined up by the latency the slot reports: the difference's energy
    relative to the stimulus's, dB; not measured when the stimulus ring no longer holds it. */
double changeFromStimulus (const VhLiveSlotState& stimulus, const VhLiveSlotState& slot, int delay,
                           const std::vector<double>& capture)
{
    // Position in the stimulus of the sample that produced the capture's first one. With a ring
    // ending at stimulus sample 100000, a delay of 300 and a latency of 100 it is 100000 - 300 -
    // 8192 - 100 = 91408. `delay` must be the one the capture was read with.
    const std::int64_t firstFed = slot.stimulusEnd() - delay - liveNullLength - slot.reportedLatency;
    const std::int64_t back = stimulus.stimulusEnd() - firstFed;
    std::vector<double> fed;
    // A `back` below 8192 would run past the newest stimulus sample into the oldest, and one above
    // the ring length asks for samples already overwritten.
    if (firstFed < stimulus.stimulusStart || back < liveNullLength || back > liveNullRing
        || ! stimulus.read ((int) back, liveNullLength, fed))
        return vhNotMeasured;
    double difference = 0.0, energy = 0.0;
    for (size_t i = 0; i < fed.size(); ++i)
    {
        difference += (capture[i] - fed[i]) * (capture[i] - fed[i]);
        energy += fed[i] * fed[i];
    }
    return 10.0 * std::log10 (std::max (difference, 1.0e-30) / std::max (energy, 1.0e-30));
}

// Averages power, not decibels. A bin at 1.0 followed by silence falls to 0.88, then 0.7744; when
// `valid` is false the old contents are ignored and replaced.
void smooth (std::vector<double>& smoothed, const std::vector<double>& magnitudes, bool valid)
{
    for (size_t k = 0; k < smoothed.size(); ++k)
    {
        const double p = magnitudes[k] * magnitudes[k];
        smoothed[k] = valid ? 0.88 * smoothed[k] + 0.12 * p : p;
    }
}

void fillSpectra (VhNullResult& result, const VhLiveNullSmoothing& s, double rate)
{
    const double lo = std::log10 (20.0), hi = std::log10 (0.49 * rate);
    const double binHz = rate / liveNullLength;
    // The divisor 2048 is the magnitude an unscaled transform gives a sine of peak 1 under a Hann
    // window. The floor of 1e-10 limits the curves to -200 dB.
    auto db = [] (const std::vector<double>& power, int bin)
    { return (float) (20.0 * std::log10 (std::max (1e-10, std::sqrt (power[(size_t) bin]) / (liveNullLength / 4)))); };
    for (int i = 0; i < displayPoints; ++i)
    {
        const double f = std::pow (10.0, lo + i * (hi - lo) / (displayPoints - 1));
        // At 48000 Hz a bin is about 5.86 Hz wide, so the first point, 20 Hz, reads bin 3 and
        // several low points share a bin. The lower clamp keeps bin 0 off the curve.
        const int bin = std::clamp ((int) std::lround (f / binHz), 1, liveNullLength / 2);
        result.spectrumHz.push_back ((float) f);
        result.spectrumADb.push_back (db (s.powerA, bin));
        result.spectrumBDb.push_back (db (s.powerB, bin));
        result.spectrumResidualDb.push_back (db (s.powerResidual, bin));
    }
}
} // namespace

// Runs a shelf and then a high-pass over the samples, each with two state values. An output is
// computed before its states, and Z1 is updated before Z2 since it needs the previous Z2.
double liveLoudness (double sampleRate, const std::vector<double>& samples)
{
    constexpr size_t settle = 1024;
    VhKWeightingFilter f;
    kWeightingCoefficients (f, sampleRate);
    double sum = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double x = samples[i];
        const double s = f.shelfB0 * x + f.shelfZ1[0];
        f.shelfZ1[0] = f.shelfB1 * x - f.shelfA1 * s + f.shelfZ2[0];
        f.shelfZ2[0] = f.shelfB2 * x - f.shelfA2 * s;
        const double y = f.highPassB0 * s + f.highPassZ1[0];
        f.highPassZ1[0] = f.highPassB1 * s - f.highPassA1 * y + f.highPassZ2[0];
        f.highPassZ2[0] = f.highPassB2 * s - f.highPassA2 * y;
        if (i >= settle)
            sum += y * y;
    }
    // With 1024 samples or fewer nothing was summed; the mean square is then 0 and the floor gives
    // -120.691. A mean square of 0.01 gives -20.691.
    const double meanSquare = samples.size() > settle ? sum / (double) (samples.size() - settle) : 0.0;
    return 10.0 * std::log10 (std::max (1e-12, meanSquare)) - 0.691;
}

std::vector<double> hannSpectrum (const std::vector<double>& samples)
{
    const auto size = samples.size();
    std::vector<double> windowed (size);
    for (size_t i = 0; i < size; ++i)
        windowed[i] = samples[i] * 0.5 * (1.0 - std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) (size - 1)));
    auto m = magnitudeSpectrum (windowed);
    if (! m.empty())
    {
        // Bin 0 and bin N/2 have no mirrored partner, so a constant of 1 reads about twice as high
        // as a sine of peak 1; halving puts them on the same scale.
        m.front() *= 0.5;
        m.back() *= 0.5;
    }
    return m;
}

std::optional<VhNullResult> analyseLiveNull (const VhLiveSlotState& a, const VhLiveSlotState& b,
                                             VhLiveNullSmoothing& smoothing, const VhLiveNullSpec& spec)
{
    const double rate = spec.sampleRate;
    const int offset0 = b.reportedLatency - a.reportedLatency;
    // The later output is compared with the matching, older part of the other.
    int delayA = std::max (0, offset0), delayB = std::max (0, -offset0);

    VhNullResult result;
    result.nameA = a.displayName;
    result.nameB = b.displayName;
    result.source = spec.playsFile ? "looped file (live)" : "pink noise (live)";
    result.sampleRate = rate;
    result.channel = spec.channel;
    result.offsetSamples = offset0;

    // Both delays must stay below 32768 - 8704 = 24064 samples. This is tested before the wait for
    // audio, which could not cure it.
    if (liveNullRing <= std::max (delayA, delayB) + margin)
    {
        result.error = "latency delta too large for live null - use MEASURE";
        return result;
    }

    // Beyond the larger latency and the capture, 0.2 s more must have played. At 48000 Hz and a
    // largest latency of 400 that is 400 + 8192 + 9600 = 18192 samples in each slot.
    const auto needed = std::max (a.reportedLatency, b.reportedLatency) + liveNullLength + (std::int64_t) (0.2 * rate);
    if (a.samplesPushed < needed || b.samplesPushed < needed)
        return std::nullopt;

    std::vector<double> captureA, captureB;
    auto capture = [&]
    { return a.read (delayA + liveNullLength, liveNullLength, captureA) && b.read (delayB + liveNullLength, liveNullLength, captureB); };
    if (! capture())
        return std::nullopt;

    // A delay that neither slot reports: B's capture is moved by what the correlation shows.
    if (const int late = lateness (captureA, captureB); late != 0)
    {
        // Delays only grow, since a negative one would read past the newest sample. From delayA
        // 300, a lateness of -20 sets delayB to 20, a net offset of 280.
        if (late > 0)
            delayA += late;
        else
            delayB -= late;
        if (std::max (delayA, delayB) + margin < liveNullRing)
        {
            if (! capture())
                return std::nullopt;
            result.offsetSamples = offset0 + late;
        }
    }

    if (spec.stimulus != nullptr)
    {
        result.changeADb = changeFromStimulus (*spec.stimulus, a, delayA, captureA);
        result.changeBDb = changeFromStimulus (*spec.stimulus, b, delayB, captureB);
    }
    result.loudnessALufs = liveLoudness (rate, captureA);
    result.loudnessBLufs = liveLoudness (rate, captureB);
    // Nothing is matched to a silent side: B is heard, drawn and subtracted at its own level.
    const bool silentSide = eitherSideSilent (result);
    double gainDb = silentSide ? 0.0 : result.loudnessALufs - result.loudnessBLufs;
    // If A is at -18 and B at -21 LUFS, the new gain is 3 dB; after a smoothed 1 dB it becomes 0.7
    // + 0.9 = 1.6 dB.
    if (smoothing.gainValid && ! silentSide)
        gainDb = 0.7 * smoothing.smoothedGainDb + 0.3 * gainDb;
    smoothing.smoothedGainDb = gainDb;
    // A silent side leaves the gain marked invalid, so the next analysis with both sides audible
    // takes its own gain at once rather than blending from 0 dB.
    smoothing.gainValid = ! silentSide;
    const double g = std::pow (10.0, gainDb / 20.0);

    std::vector<double> matchedB (liveNullLength), residual (liveNullLength);
    double residualEnergy = 0.0, energyA = 0.0, residualPeak = 0.0;
    for (int i = 0; i < liveNullLength; ++i)
    {
        matchedB[(size_t) i] = g * captureB[(size_t) i];
        const double r = captureA[(size_t) i] - matchedB[(size_t) i];
        residual[(size_t) i] = r;
        residualEnergy += r * r;
        energyA += captureA[(size_t) i] * captureA[(size_t) i];
        residualPeak = std::max (residualPeak, std::abs (r));
    }
    // The depth is relative to A's energy: a residual with 1 % of it reads -20 dB. The peak below
    // is absolute instead.
    result.fullBandNullDb = 10.0 * std::log10 (std::max (1e-20, residualEnergy) / std::max (1e-20, energyA));
    result.residualPeakDb = 20.0 * std::log10 (std::max (1e-10, residualPeak));
    result.verdictText = verdictOf (result.fullBandNullDb);

    const auto spectrumA = hannSpectrum (captureA);
    const auto spectrumB = hannSpectrum (matchedB);
    const auto spectrumResidual = hannSpectrum (residual);
    // clear() resets the flags but keeps the vectors, so this sizing happens on first use;
    // smooth() loops over the stored size and would do nothing on empty vectors.
    if (smoothing.powerA.size() != spectrumA.size())
    {
        for (auto* p : { &smoothing.powerA, &smoothing.powerB, &smoothing.powerResidual })
            p->assign (spectrumA.size(), 0.0);
        smoothing.spectraValid = false;
    }
    smooth (smoothing.powerA, spectrumA, smoothing.spectraValid);
    smooth (smoothing.powerB, spectrumB, smoothing.spectraValid);
    smooth (smoothing.powerResidual, spectrumResidual, smoothing.spectraValid);
    // Set after all three calls, so that on a first analysis each spectrum is replaced rather than
    // mixed with old values.
    smoothing.spectraValid = true;
    fillSpectra (result, smoothing, rate);

    // Reports the smoothed gain, the one B was actually scaled by.
    result.gainMatchDb = gainDb;
    return result;
}

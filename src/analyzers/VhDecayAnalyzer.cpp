/*
 * Measures the decay of a plug-in's response, going from a played sweep to a filled result in one
 * pass. The run method builds the sweep, records it through the slot, and deconvolves the
 * recording into an impulse response whose peak gives the onset. All later figures count from that
 * onset, up to an end shared by the helpers. The broadband decay is analysed first, and only if it
 * succeeds do the helpers append the energy-time curve, the grid and the band times to the result.
 * The abort test reaches the render alone, so the analysis after it runs to completion.
 */
#include "analyzers/VhDecayAnalyzer.h"

#include "analyzers/VhDecayMaths.h"
#include "core/VhBackedReserve.h"
#include "signal/VhChannelMode.h"
#include "signal/VhHalfSpectrum.h"
#include "signal/VhImpulseDeconvolution.h"
#include "signal/VhSlotRender.h"
#include "signal/VhSpectrogram.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace
{
/** Exponential sweep from 10 Hz to Nyquist, its first and last 5 ms faded by raised-cosine halves,
    in storage with room to be transformed in place at the size of a recording with the tail. */
std::vector<double> makeDecaySweep (const VhDecayAnalyzer::Params& p, int tail)
{
    const double rate = p.sampleRate;
    const int n = (int) (p.sweepSeconds * rate);
    const double r = std::log (rate / 2.0 / 10.0);
    const double amplitude = std::pow (10.0, p.levelDbfs / 20.0);
    const int fade = (int) (0.005 * rate);
    std::vector<double> sweep;
    // Only capacity is reserved here; the size stays that of the sweep. The two extra doubles hold
    // the half spectrum's size/2 + 1 complex bins. At 48 kHz with the default times, 192000 +
    // 288000 samples round up to 524288, plus 2.
    vhBackedReserve (sweep, (size_t) juce::nextPowerOfTwo (std::max (0, n) + tail) + 2);
    sweep.resize ((size_t) std::max (0, n));
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        double gain = amplitude;
        // A fade of 0 samples, at very low rates, enters neither branch, so nothing is divided by
        // zero.
        if (i < fade)
            gain *= 0.5 * (1.0 - std::cos (std::numbers::pi * i / fade));
        if (i >= n - fade)
            gain *= 0.5 * (1.0 - std::cos (std::numbers::pi * (n - 1 - i) / fade));
        // The instantaneous frequency is 10 * e^(r t / T), which reaches rate / 2 at t = T because
        // r is the log of that ratio.
        sweep[(size_t) i] = gain * std::sin (2.0 * std::numbers::pi * 10.0 * (p.sweepSeconds / r)
                                             * (std::exp (r * t / p.sweepSeconds) - 1.0));
    }
    return sweep;
}

/** 1 ms block means of the energy, in dB re the loudest block. */
void fillEnergyTime (VhDecayResult& r, const std::vector<double>& energy, double rate)
{
    // Samples left over after the last whole block are dropped.
    const int block = std::max (1, (int) std::lround (rate / 1000.0));
    std::vector<double> means (energy.size() / (size_t) block);
    for (size_t b = 0; b < means.size(); ++b)
    {
        double total = 0.0;
        for (size_t k = b * (size_t) block; k < (b + 1) * (size_t) block; ++k)
            total += energy[k];
        means[b] = total / block;
    }
    // The 1e-300 floor keeps the division and the logarithm finite for silent blocks.
    const double loudest = std::max (1e-300, means.empty() ? 0.0 : *std::max_element (means.begin(), means.end()));
    for (size_t b = 0; b < means.size(); ++b)
    {
        r.energyTimeSeconds.push_back ((float) ((double) b * block / rate));
        r.energyTimeDb.push_back ((float) (10.0 * std::log10 (std::max (means[b], 1e-300) / loudest)));
    }
}

void fillGrid (VhDecayResult& r, const std::vector<double>& ir, int onset, int end, double rate)
{
    const std::vector<double> tail (ir.begin() + onset, ir.begin() + end);
    const auto grid = timeFrequencySpectra (tail, rate, 480, 360, 0.0, rate / 2.0);
    r.gridFrames = grid.frames;
    r.gridRows = grid.rows;
    r.gridDb = grid.db;
    r.gridMinDb = grid.minDb;
    r.gridMaxDb = grid.maxDb;
    r.gridSeconds = (end - onset) / rate;
    r.gridTopHz = rate / 2.0;
}

/** T30 per octave band: one forward transform of the response from 50 ms before the onset, its
    end faded out, then per band the weighted spectrum back to time and its energy analysed. */
void fillBands (VhDecayResult& r, const std::vector<double>& ir, int onset, int end, double rate)
{
    // The band weights are real, so each filter rings both ways in time; the lead before the onset
    // leaves room for the part that comes early.
    const int start = std::max (0, onset - (int) (0.05 * rate));
    const int length = end - start;
    const int size = std::max (2, juce::nextPowerOfTwo (length));
    const int taper = std::min ((end - onset) / 4, (int) (0.2 * rate));

    // The transforms run in place, and every band reuses one buffer.
    std::vector<double> spectrum;
    spectrum.reserve ((size_t) size + 2);
    for (int i = 0; i < length; ++i)
    {
        double gain = 1.0;
        // The cosine's argument runs from pi / taper to pi, so the last sample is exactly 0.
        if (i >= length - taper)
            gain = 0.5 * (1.0 + std::cos (std::numbers::pi * (i - (length - taper) + 1) / taper));
        spectrum.push_back (ir[(size_t) (start + i)] * gain);
    }
    toHalfSpectrumInPlace (spectrum, size);
    const auto bins = halfSpectrumBins (spectrum);

    std::vector<double> band;
    band.reserve ((size_t) size + 2);
    std::vector<double> energy;
    for (const double centre : octaveBandCentres (rate))
    {
        band.resize ((size_t) size + 2);
        const auto weighted = halfSpectrumBins (band);
        for (int m = 0; m <= size / 2; ++m)
            weighted[(size_t) m] = bins[(size_t) m] * octaveBandWeight (m * rate / size, centre);
        fromHalfSpectrumInPlace (band, size);

        energy.clear();
        // The faded stretch is left out, since the analysis would otherwise read the fade as
        // decay.
        for (int k = onset - start; k < end - taper - start; ++k)
            energy.push_back (band[(size_t) k] * band[(size_t) k]);
        const auto a = analyseDecay (energy, rate);
        r.bandCentresHz.push_back ((float) centre);
        // A band without a usable decay still gets an entry, which keeps the times aligned with
        // the centres.
        r.bandT30Seconds.push_back (a.ok ? (float) a.t30Seconds : std::numeric_limits<float>::quiet_NaN());
    }
}
} // namespace

VhDecayResult VhDecayAnalyzer::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                    const std::function<bool()>& abort)
{
    VhDecayResult r;
    const double rate = params.sampleRate;
    r.levelDbfs = params.levelDbfs;
    r.tailSeconds = params.tailSeconds;
    r.channel = channelModeName (params.channelMode);

    const int tail = (int) (rate * params.tailSeconds);
    auto sweep = makeDecaySweep (params, tail);
    std::vector<double> output;
    int latency = 0;
    {
        // The render object lives only in this scope, so it is gone before the long analysis
        // starts.
        VhSlotRender render (slot, false, rate, params.blockSize);
        fillResultHead (r, render, rate);
        if (render.processor() == nullptr)
        {
            r.error = VhSlotRender::noPluginText;
            return r;
        }
        latency = std::max (0, render.reportedLatency());
        const int length = latency + tail + (int) sweep.size();
        // The recording is made in the storage its transform runs in.
        vhBackedReserve (output, (size_t) juce::nextPowerOfTwo (length) + 2);
        const bool rendered = render.renderVector (sweep, length, params.blockSize, params.channelMode, output,
                                                   r.error, progress, 0.0f, 0.85f, abort);
        // Latency is read again because a plug-in may change it while playing; the onset search
        // and pre-delay use this later value, while the recording's length came from the earlier
        // one.
        latency = std::max (0, vhReportedLatency (*render.processor()));
        r.latencySamples = latency;
        if (! rendered)
            return r;
    }

    const int size = juce::nextPowerOfTwo ((int) output.size());
    const auto ir = deconvolveImpulse (std::move (sweep), std::move (output), size);
    // The response is circular, with times before zero wrapped into its upper half, so only the
    // lower half is used. With 480000 recorded samples the size is 524288 and the end is at most
    // 262144, short of a 288000-sample tail.
    const int end = std::min (latency + tail, size / 2);

    const int searched = std::min (latency + (int) rate, end);
    int peakAt = -1;
    double peak = 0.0;
    for (int i = 0; i < searched; ++i)
        if (std::abs (ir[(size_t) i]) > peak)
        {
            peak = std::abs (ir[(size_t) i]);
            peakAt = i;
        }
    // No peak is found when every sample is 0 or NaN, as neither compares greater than 0.
    if (peakAt < 0 || peak < 1e-7)
    {
        r.error = noResponseText;
        return r;
    }

    // The onset is the first sample, from 100 ms before the peak on, to reach a tenth of it (-20
    // dB). The peak itself meets that test, so the loop stops there at the latest.
    int onset = std::max (0, peakAt - (int) (0.1 * rate));
    while (std::abs (ir[(size_t) onset]) < 0.1 * peak)
        ++onset;
    // Negative when the response starts earlier than the reported latency.
    r.preDelayMs = (onset - latency) / rate * 1000.0;

    std::vector<double> energy ((size_t) (end - onset));
    for (size_t k = 0; k < energy.size(); ++k)
        energy[k] = ir[(size_t) onset + k] * ir[(size_t) onset + k];

    auto decay = analyseDecay (energy, rate);
    if (! decay.ok)
    {
        r.error = noDecayText;
        return r;
    }
    r.noiseFloorDb = decay.noiseFloorDb;
    r.truncationSeconds = decay.truncationSeconds;
    r.stillDecaying = decay.stillDecaying;
    r.edtSeconds = decay.edtSeconds;
    r.t20Seconds = decay.t20Seconds;
    r.t30Seconds = decay.t30Seconds;
    r.schroederDb = std::move (decay.curve);

    fillEnergyTime (r, energy, rate);
    fillGrid (r, ir, onset, end, rate);
    fillBands (r, ir, onset, end, rate);

    if (progress != nullptr)
        progress->store (1.0f);
    return r;
}

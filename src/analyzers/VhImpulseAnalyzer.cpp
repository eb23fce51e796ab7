/*
 * Measures how each harmonic order varies with frequency from a single sweep recording. The run
 * renders the sweep, deconvolves the recording, takes the largest early peak as the linear
 * response and cuts the harmonic responses relative to it. Two readers then sample the resulting
 * spectra on log grids, one for distortion curves and one for the model branches. The slot is
 * needed only for the recording; the sweep and output buffers are handed over to the deconvolution
 * and are spent afterwards.
 */
#include "analyzers/VhImpulseAnalyzer.h"

#include "analyzers/VhHammersteinModel.h"
#include "analyzers/VhHarmonicResponses.h"
#include "analyzers/VhSynchronizedSweep.h"
#include "core/VhBackedReserve.h"
#include "signal/VhChannelMode.h"
#include "signal/VhImpulseDeconvolution.h"
#include "signal/VhSilentOutput.h"
#include "signal/VhSlotRender.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr int gridPoints = 240;
// Marks a grid point without a value, so that a curve keeps its place against the frequency list.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Both ends are included: i = 0 gives low and i = 239 gives high. Both must be above zero for the
// logarithm.
double logGridPoint (double low, double high, int i)
{
    const double a = std::log10 (low);
    return std::pow (10.0, a + i * (std::log10 (high) - a) / (gridPoints - 1));
}

float levelDb (double magnitude)
{
    // The lower bound keeps the logarithm finite; a magnitude of zero reads as -300 dB.
    return (float) (20.0 * std::log10 (std::max (magnitude, 1e-15)));
}

/** The first largest |value| among the first `count` samples. */
int peakPosition (const std::vector<double>& impulse, int count)
{
    int peak = 0;
    for (int i = 1; i < count; ++i)
        if (std::abs (impulse[(size_t) i]) > std::abs (impulse[(size_t) peak]))
            peak = i;
    return peak;
}

/** H2..H5 and THD against the fundamental on 240 log-spaced frequencies from 20 Hz to 0.245 x
    the rate; an order counts while its harmonic lies below 0.98 x Nyquist. */
void readHarmonics (VhImpulseResult& result, const std::vector<VhComplexSpectrum>& g, double binHz)
{
    const int orders = (int) g.size();
    const double limit = 0.98 * result.sampleRate / 2.0;
    for (int i = 0; i < gridPoints; ++i)
    {
        const double f = logGridPoint (20.0, 0.245 * result.sampleRate, i);
        const double fundamental = std::max (magnitudeAt (g[0], binHz, f), 1e-15);
        double sum = 0.0;
        int counted = 0;
        for (int m = 2; m <= orders; ++m)
        {
            // At 48 kHz the limit is 23520 Hz, so at f = 5000 Hz the fourth harmonic (20000 Hz)
            // counts and the fifth (25000 Hz) does not.
            const bool inRange = m * f < limit;
            const double harmonic = inRange ? magnitudeAt (g[(size_t) m - 1], binHz, m * f) : 0.0;
            if (inRange)
            {
                sum += harmonic * harmonic;
                ++counted;
            }
            // Orders above 5 have no curve of their own and enter only the THD sum. Orders beyond
            // g.size() get no points at all, unlike in readModel.
            if (m <= 5)
                result.harmonicDb[(size_t) m - 2].push_back (inRange ? levelDb (harmonic / fundamental) : notANumber);
        }
        result.frequencies.push_back ((float) f);
        // The sum is a power, hence the factor 10 and the squared fundamental: a lone harmonic at
        // 1 % gives -40 dB. With no order in range the value is a gap, not a very low distortion.
        result.thdDb.push_back (counted > 0 ? (float) (10.0 * std::log10 (std::max (sum, 1e-30) / (fundamental * fundamental)))
                                            : notANumber);
    }
}

/** The model's branches 1..5 on 240 log-spaced frequencies from max(20, 5.5 N) Hz, where the
    sweep's N-th harmonic has left its 5 Hz start behind, to 0.98 x Nyquist. */
void readModel (VhImpulseResult& result, const std::vector<VhComplexSpectrum>& branches, double binHz)
{
    const int orders = (int) branches.size();
    // Seven orders start the grid at 38.5 Hz; up to three orders leave it at 20 Hz.
    const double low = std::max (20.0, 5.5 * orders);
    for (int i = 0; i < gridPoints; ++i)
    {
        const double f = logGridPoint (low, 0.98 * result.sampleRate / 2.0, i);
        for (int n = 1; n <= 5; ++n)
            result.modelResponseDb[(size_t) n - 1].push_back (n <= orders ? levelDb (magnitudeAt (branches[(size_t) n - 1], binHz, f))
                                                                         : notANumber);
        result.modelFrequencies.push_back ((float) f);
    }
}
} // namespace

VhImpulseResult VhImpulseAnalyzer::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                        const std::function<bool()>& cancel)
{
    VhImpulseResult result;
    result.levelDbfs = params.levelDbfs;
    result.channel = channelModeName (params.channelMode);
    // Everything below uses this clamped count, not params.orders; at least 2 guarantees a
    // harmonic to read.
    result.orders = std::clamp (params.orders, 2, 10);

    const double rate = params.sampleRate;
    const double amplitude = std::pow (10.0, params.levelDbfs / 20.0);
    // One second after the sweep holds the tail of the linear response.
    const int tail = (int) std::lround (rate);
    auto sweep = synchronizedSweep (rate, params.sweepSeconds, amplitude, tail);
    std::vector<double> output;
    int latency = 0;
    int h = 0;
    {
        // The inner block ends the render object's life before the long computations start.
        VhSlotRender render (slot, params.doublePrecision, rate, params.blockSize);
        fillResultHead (result, render, rate);
        if (render.processor() == nullptr)
        {
            result.error = VhSlotRender::noPluginText;
            return result;
        }
        // The length actually played, which can differ from the one asked for. It has to be read
        // before the samples are moved out below.
        result.sweepSeconds = (double) sweep.samples.size() / rate;
        result.precisionBits = render.precisionBits();
        latency = std::max (0, render.reportedLatency());

        const int length = latency + tail + (int) sweep.samples.size();
        // The recording is made in the storage its transform runs in.
        h = juce::nextPowerOfTwo (length);
        // A real transform of h samples yields h/2 + 1 complex bins, which take h + 2 doubles in
        // place.
        vhBackedReserve (output, (size_t) h + 2);
        if (! render.renderVector (sweep.samples, length, params.blockSize, params.channelMode, output, result.error,
                                   progress, 0.0f, 0.9f, cancel))
            return result;
    }

    const auto impulse = deconvolveImpulse (std::move (sweep.samples), std::move (output), h);

    // The linear peak is expected within a second after the reported latency. The cap at h / 2
    // keeps the search out of the upper half of the circular response, where the harmonic
    // responses, which precede the linear one, wrap round to.
    const int peak = peakPosition (impulse, std::min (latency + (int) std::lround (rate), h / 2));
    if (std::abs (impulse[(size_t) peak]) < 1e-6)
    {
        result.error = juce::String ("no impulse response found ") + silentOutputErrorEnd;
        return result;
    }
    result.peakIndex = peak;

    const int w = harmonicWindowLength (result.orders, sweep.eFoldSeconds, rate);
    result.windowLength = w;
    const auto harmonics = harmonicSpectra (impulse, peak, result.orders, sweep.eFoldSeconds, rate, w);
    // The spectra come from windows of w samples, so their bins are rate / w apart, not rate / h.
    const double binHz = rate / w;
    readHarmonics (result, harmonics, binHz);
    // The model needs the linear peak amplitude the sweep was made with, because harmonic levels
    // depend on the drive.
    readModel (result, hammersteinBranches (harmonics, amplitude), binHz);

    if (progress != nullptr)
        progress->store (1.0f);
    return result;
}

#include "analyzers/VhCurveAnalyzer.h"

#include "analyzers/VhCurveMaths.h"
#include "analyzers/VhCurveRenders.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBinMagnitudes.h"
#include "signal/VhChannelMode.h"
#include "signal/VhExactDivisor.h"
#include "signal/VhHalfSpectrum.h"
#include "signal/VhImpulseDeconvolution.h"
#include "signal/VhLatencyEstimate.h"
#include "signal/VhManyValues.h"
#include "signal/VhPerformanceCounter.h"
#include "signal/VhPeriodicStimuli.h"
#include "signal/VhPhaseWrap.h"
#include "signal/VhResponseGrid.h"
#include "signal/VhSlotRender.h"
#include "signal/VhTwoPi.h"
#include "signal/VhWideLoops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

namespace
{
// Samples of the sweep and of the silence after it.
int sweepLength (const VhCurveAnalyzer::Params& p)
{
    return (int) (p.sampleRate * p.sweepSeconds) + (int) (p.sampleRate * p.tailSeconds);
}

// Exponential sweep from 10 Hz to Nyquist at amp, with raised-cosine fades of V samples (at the
// start only when no pre-roll leads into it), then tailSeconds of silence.
VH_WIDE_LOOPS std::vector<float> makeSweep (const VhCurveAnalyzer::Params& p, double amp, int fade, bool fadeIn)
{
    const double rate = p.sampleRate;
    const int length = (int) (rate * p.sweepSeconds);
    const double t = p.sweepSeconds / std::log (0.5 * rate / 10.0);
    std::vector<float> s;
    s.reserve ((size_t) sweepLength (p));
    // A stretch of samples at a time, each step over the stretch while it is in the cache: the
    // exponents' divisions, their exponentials several at a time, the phases, their sines several
    // at a time, the fades, then the samples in single precision. Stretches of a multiple of four
    // values take the same vector steps as the whole sweep in one go, to the bit.
    constexpr int stretch = 1024;
    std::array<double, stretch> values;
    const int plainFrom = fadeIn ? fade : 0; // samples plainFrom .. length - fade - 1 are not faded
    for (int from = 0; from < length; from += stretch)
    {
        const int count = std::min (stretch, length - from);
        const std::span<double> sines (values.data(), (size_t) count);
        for (int i = 0; i < count; ++i)
            sines[(size_t) i] = (from + i) / rate / t;
        exponentialsOf (sines, sines);
        for (auto& phase : sines)
            phase = vhTwoPi * 10.0 * t * (phase - 1.0);
        sinesOf (sines, sines);
        if (from >= plainFrom && from + count <= length - fade)
        {
            for (auto& sine : sines)
                sine = amp * sine;
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                const int n = from + i;
                double gain = amp;
                if (n >= length - fade)
                    gain *= 0.5 * (1.0 - std::cos (std::numbers::pi * (length - 1 - n) / fade));
                if (fadeIn && n < fade)
                    gain *= 0.5 * (1.0 - std::cos (std::numbers::pi * n / fade));
                sines[(size_t) i] = gain * sines[(size_t) i];
            }
        }
        s.insert (s.end(), sines.begin(), sines.end());
    }
    // Then the silence: nothing is cleared to be written again.
    s.resize ((size_t) sweepLength (p), 0.0f);
    return s;
}

// Whole periods of a 10 Hz sine that the sweep continues in phase, faded in over V samples, so
// that a plug-in with latency has settled before the sweep reaches it.
std::vector<float> makePreRoll (double rate, double amp, int latency, int fade)
{
    if (latency <= 64)
        return {};
    const double period = rate / 10.0;
    const auto length = (int) std::llround (std::ceil ((latency + 16384) / period) * period);
    std::vector<float> s ((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        const double gain = n < fade ? amp * 0.5 * (1.0 - std::cos (std::numbers::pi * n / fade)) : amp;
        s[(size_t) n] = (float) (gain * std::sin (vhTwoPi * 10.0 * (n - length) / rate));
    }
    return s;
}

double medianBlockNanoseconds (std::vector<std::int64_t> ticks)
{
    if (ticks.empty())
        return 0.0;
    const auto middle = ticks.begin() + (std::ptrdiff_t) (ticks.size() / 2);
    std::nth_element (ticks.begin(), middle, ticks.end());
    return (double) *middle * 1e9 / (double) vhPerformanceTicksPerSecond;
}

// The sweep's transfer function on the grid: dB and phase at the nearest bin, then smoothed.
struct SweepCurve
{
    std::vector<float> hz, db, deg, shown;
    std::vector<size_t> bins;
};

// The display grid's spacing stretched to `points` points.
double sweepGridFrequency (int i, int points, double rate)
{
    return responseGridFrequency (i * (responseGridPoints - 1.0) / (points - 1), rate);
}

int sweepSmoothingWidth (int points, double rate)
{
    return std::max (1, (int) (points / std::log2 (0.495 * rate / 20.0) / 48.0 * 0.5));
}

// h at the bins, into values' storage of as many values.
void pickBins (const VhComplexSpectrum& h, const std::vector<size_t>& bins, VhComplexSpectrum& values)
{
    for (size_t i = 0; i < bins.size(); ++i)
        values[i] = h[bins[i]];
}

VhComplexSpectrum binsOf (const VhComplexSpectrum& h, const std::vector<size_t>& bins)
{
    VhComplexSpectrum values (bins.size());
    pickBins (h, bins, values);
    return values;
}

std::vector<float> decibelsOf (const VhComplexSpectrum& values)
{
    std::vector<float> db (values.size());
    for (size_t i = 0; i < values.size(); ++i)
        db[i] = (float) magnitudeDb (std::abs (values[i]));
    return db;
}

// The sweep curve's grid: its frequencies and the nearest bin of an n-point spectrum to each.
SweepCurve sweepGrid (int n, const VhCurveAnalyzer::Params& p)
{
    SweepCurve c;
    const int points = std::max (2, p.points);
    for (int i = 0; i < points; ++i)
    {
        const double f = sweepGridFrequency (i, points, p.sampleRate);
        c.hz.push_back ((float) f);
        c.bins.push_back ((size_t) std::clamp ((int) std::lround (f / (p.sampleRate / n)), 1, n / 2 - 1));
    }
    return c;
}

// The curve on its grid (sweepGrid) read from the transfer h.
void readSweepCurve (SweepCurve& c, const VhComplexSpectrum& h, int n, const VhCurveAnalyzer::Params& p, double latency,
                     const std::vector<double>* knownAngles, const std::vector<double>* knownMagnitudes,
                     const double* knownLargest)
{
    const int points = (int) c.hz.size();
    // The grid rises in frequency, so its bins rise too: the phase is kept at those alone.
    for (const double phase : unwrappedPhaseAt (h, n, latency, c.bins, knownAngles, knownMagnitudes, knownLargest))
        c.deg.push_back ((float) (phase * 180.0 / std::numbers::pi));
    c.db = decibelsOf (binsOf (h, c.bins));
    c.shown = smoothPowerDb (c.db, sweepSmoothingWidth (points, p.sampleRate));
}

// Largest |a - b| over the points whose frequency lies in lo .. 0.4 x rate (0 when none).
double largestDifference (const std::vector<float>& hz, const std::vector<float>& a, const std::vector<float>& b,
                          double lo, double rate)
{
    double largest = 0.0;
    for (size_t i = 0; i < hz.size() && i < a.size() && i < b.size(); ++i)
        if (hz[i] >= lo && hz[i] <= 0.4 * rate)
            largest = std::max (largest, (double) std::abs (a[i] - b[i]));
    return largest;
}

std::vector<double> magnitudesOf (const VhComplexSpectrum& h, int bins)
{
    std::vector<double> m;
    binMagnitudes (std::span (h).first ((size_t) bins), m);
    return m;
}

// Bins 20 Hz .. min(0.45 x rate, 20 kHz) of a period.
std::pair<int, int> residualBins (double rate, int period)
{
    const double binHz = rate / period;
    return { std::max (1, (int) std::lround (20.0 / binHz)),
             std::min ((int) std::lround (std::min (0.45 * rate, 20000.0) / binHz), period / 2 - 1) };
}

double residualDb (double num, double den) { return 10.0 * std::log10 (std::max (1e-30, num / den)); }

class CurveRun
{
public:
    CurveRun (VhPluginSlot::Access& s, const VhCurveAnalyzer::Params& p, std::atomic<float>* prog, const std::function<bool()>& c)
        : access (s), params (p), progress (prog), cancel (c), rate (p.sampleRate), amp (std::pow (10.0, p.levelDb / 20.0))
    {
    }

    VhCurveResult run()
    {
        fillResultHead (result, access, rate);
        result.levelDb = params.levelDb;
        result.channel = channelModeName (params.channelMode);
        processor = access.processor();
        if (processor == nullptr)
        {
            result.error = VhSlotRender::noPluginText;
            return std::move (result);
        }
        latency = vhReportedLatency (*processor);

        if (! sweepStage())
            return std::move (result);

        if (periodicStage())
        {
            classifyPhase (result, magnitudesOf (periodic.h, period / 2 + 1), period);
        }
        else
        {
            // Without the display grid's curve the result shows the sweep's.
            result.hz = sweepCurve.hz;
            result.db = sweepCurve.db;
            result.deg = sweepCurve.deg;
            result.shown = sweepCurve.shown;
            result.gainAt1kDb = result.db[result.nearestPointTo (1000.0)];
            classifyPhase (result, sweepMagnitudes, sweepSize);
        }
        return std::move (result);
    }

private:
    // Sweeps, deconvolution, latency and polarity, the sweep curve and its repeat. False when the
    // run ends here (cancelled or non-finite output).
    bool sweepStage()
    {
        // A plug-in with latency has its transfer gated before its curve is read.
        const bool gated = latency > 64;
        const int captureLength = sweepLength (params) + (latency >= 1 ? latency : 0);
        sweepSize = nextPowerOfTwo (captureLength);
        // The plans of the long transforms are made before the sweep's buffers: their tables, kept
        // for the process's life, then lie below the spectra in the heap instead of between them.
        prepareHalfSpectrumTransforms (sweepSize, gated);
        const int fade = (int) (0.005 * rate);
        sweep = makeSweep (params, amp, fade, latency <= 64);
        const auto preRoll = makePreRoll (rate, amp, latency, fade);

        // The repeat is played once the first sweep has been read, and captured in the first's
        // storage: it adds nothing to the buffers alive while the transfer is worked out. Nothing
        // reaches the plug-in in between, so it plays on as it would at once.
        processor->reset();
        VhBlockRunner<float> runner (*processor, blockSpec());
        VhSweepCapture played;
        if (! renderSweep (runner, { preRoll, sweep, captureLength, cancel, progress, 0.0f, params.repeat ? 0.5f : 1.0f },
                           played, result.error))
            return false;
        result.cpuNsPerSample = medianBlockNanoseconds (played.blockTimes.ticks()) / params.blockSize;
        result.cpuNote = played.blockTimes.note ("blocks of " + juce::String (params.blockSize) + " samples");
        // False when the repeat is cancelled; the latency the plug-in reports is read after the last sweep.
        const auto playRepeat = [&]
        {
            if (params.repeat
                && ! renderSweep (runner, { preRoll, sweep, captureLength, cancel, progress, 0.5f, 1.0f }, played, result.error))
                return false;
            result.reportedLatency = vhReportedLatency (*processor);
            return true;
        };
        if (! played.finite)
        {
            if (playRepeat())
                result.error = VhRenderText::nonFinite;
            return false;
        }
        // What a run that ends at the repeat tells: nothing read from the first sweep.
        auto unread = result;
        const bool repeats = params.repeat && captureLength > 0; // a repeat that captures samples
        const auto& first = played.samples;

        // The repeat's ungated transfer is read at the grid's bins alone: the sweep's spectrum is
        // kept there, with its largest magnitude, which sets the division's regularisation, instead
        // of being transformed again. The grid's small buffers are taken before the spectra.
        sweepCurve = sweepGrid (sweepSize, params);
        const bool repeatOnGrid = repeats && ! gated;
        VhComplexSpectrum sweepOnGrid (repeatOnGrid ? sweepCurve.bins.size() : 0);
        double sweepPeak = 0.0;

        // One transform of the sweep and of the capture serves the transfer and the latency, each
        // worked out in its spectrum's storage.
        VhComplexSpectrum x;
        realHalfSpectrumInPlace (sweep.data(), sweep.size(), sweepSize, x);
        if (repeatOnGrid)
            pickBins (x, sweepCurve.bins, sweepOnGrid);
        VhLatencyEstimate estimate;
        VhComplexSpectrum sweepTransfer;
        // A gated transfer's curve reads no angles of the ungated transfer, nor its magnitudes: the
        // estimate then keeps none.
        std::vector<double> transferAngles, transferMagnitudes; // of the ungated transfer, which the estimate reads too
        double transferLargest = 0.0; // of those magnitudes, at bins 1 .. sweepSize / 2 - 1
        // The capture's spectrum; its storage is kept for the repeat's, which would otherwise need
        // a free stretch of the heap that large just when the curve's small buffers may split one.
        VhComplexSpectrum y;
        {
            realHalfSpectrumInPlace (first.data(), first.size(), sweepSize, y);

            // The impulse is looked for within two seconds after the latency the plug-in reports, so
            // that a long honest latency is found where it is rather than cut off by the search.
            const int searchLength = std::min ((int) (2.0 * rate) + std::max (0, latency), sweepSize);
            // The estimate deconvolves the capture on its way and hands over the transfer. Both spectra
            // are given up to it: the capture's storage holds its cross spectrum and excess phase, and
            // the sweep's holds the transfer (a gated repeat transforms the sweep again).
            estimate = estimateLatency (VhLatencySignals { sweep, first, x, y, gated ? nullptr : &transferAngles,
                                                           gated ? nullptr : &transferMagnitudes, &sweepTransfer, &y, &x,
                                                           repeatOnGrid ? &sweepPeak : nullptr, &transferLargest },
                                        sweepSize, searchLength, rate);
        }
        if (! repeats)
            y = VhComplexSpectrum(); // no repeat takes its storage
        result.measuredLatency = estimate.delaySamples;
        result.groupDelaySpread = estimate.extraLowDelay;
        result.noDirectPath = ! estimate.consistent;
        result.latencyCorrelation = estimate.correlation;
        result.inverted = estimate.inverted;
        const int peak = std::clamp ((int) std::lround (estimate.correlationDelay), 0, sweepSize - 1);

        // The curve reads the magnitudes of the transfer it shows, and a run whose periodic stage is
        // cancelled reads them again: the gated transfer's are taken once, for both.
        if (gated)
        {
            sweepTransfer = gateAroundPeak (std::move (sweepTransfer), sweepSize, peak, latency);
            sweepMagnitudes = magnitudesOf (sweepTransfer, sweepSize / 2 + 1);
        }
        else
        {
            sweepMagnitudes = std::move (transferMagnitudes);
        }

        readSweepCurve (sweepCurve, sweepTransfer, sweepSize, params, result.measuredLatency,
                        gated ? nullptr : &transferAngles, &sweepMagnitudes, gated ? nullptr : &transferLargest);
        transferAngles = std::vector<double>();
        // The transfer is read no more: its storage takes the sweep's spectrum again for a gated
        // repeat (or is given back before the second capture's transform or the periodic stage).
        x = std::move (sweepTransfer);
        if (! gated)
            x = VhComplexSpectrum();

        const bool repeated = playRepeat();
        if (! repeated || ! played.finite)
        {
            unread.error = repeated ? VhRenderText::nonFinite : result.error;
            unread.reportedLatency = result.reportedLatency;
            result = std::move (unread);
            return false;
        }
        if (repeats)
        {
            const auto& second = played.samples;
            if (gated)
                realHalfSpectrumInPlace (sweep.data(), sweep.size(), sweepSize, x);
            auto again = std::move (y);
            realHalfSpectrumInPlace (second.data(), second.size(), sweepSize, again);
            VhComplexSpectrum againOnGrid;
            if (gated)
            {
                deconvolveInPlace (x, again);
                x = VhComplexSpectrum(); // read for the last time: given back before the gate takes its buffers
                again = gateAroundPeak (std::move (again), sweepSize, peak, latency);
                againOnGrid = binsOf (again, sweepCurve.bins);
            }
            else
            {
                // Only the grid's bins of the ungated transfer are read: the division is made there alone.
                againOnGrid = deconvolveAt (sweepOnGrid, sweepPeak, again, sweepCurve.bins);
            }
            const auto againShown = smoothPowerDb (decibelsOf (againOnGrid),
                                                   sweepSmoothingWidth ((int) sweepCurve.hz.size(), rate));
            result.repeatabilityDb = largestDifference (sweepCurve.hz, sweepCurve.shown, againShown, 50.0, rate);
            result.timeVariant = result.repeatabilityDb > 0.75;
        }
        return true;
    }

    // Periodic noise for the displayed curve, its floor and the checks that need a clear impulse.
    // Returns false when it was cancelled before its curve.
    bool periodicStage()
    {
        period = nextPowerOfTwo ((int) (0.68 * rate));
        const int longest = nextPowerOfTwo ((int) (2.7 * rate));
        const bool comparesChannels = params.channelMode == VhChannelMode::left || params.channelMode == VhChannelMode::right;
        const int otherChannel = params.channelMode == VhChannelMode::left ? 1 : 0;

        VhPeriodicCapture steady;
        VhResponseCurves curves;
        for (;;)
        {
            noise = makePeriodicNoise (period, amp);
            if (! renderPeriodicLocked (noise, comparesChannels ? otherChannel : -1, steady))
                return false;
            periodic = transferFunction (noise, steady.first, period, latency);
            curves = buildResponseCurves (periodic.h, period);
            if (! (curves.diffuse && period < longest))
                break;
            period *= 4;
        }

        measureFloor (steady.second);
        analyseResponse (result, curves, period, result.measuredLatency, smoothingHalfWidth (1.0 / 48.0, rate));
        // The curves' padded spectra are read for the last time: given back before the checks.
        curves.rawSpectrum = VhComplexSpectrum();
        curves.windowedSpectrum = VhComplexSpectrum();

        // The transfer's band energies, which every check below compares with.
        if (curves.clearImpulse)
            periodicBands = bandEnergies (periodic.h, period, rate);
        std::optional<std::vector<double>> otherBands;
        if (curves.clearImpulse && (int) steady.other.size() == period)
        {
            otherBands = bandEnergies (transferAgainst (periodic.x, steady.other, period), period, rate);
            result.leftRightDb = bandDifferenceDb (periodicBands, *otherBands);
        }
        const auto periodicShown = smoothPowerDb (result.shown, sweepSmoothingWidth (params.points, rate));
        result.adaptivityDb = largestDifference (result.hz, sweepCurve.shown, periodicShown, latency > 64 ? 300.0 : 50.0, rate);

        if (curves.clearImpulse)
        {
            levelCheck (otherBands, otherChannel);
            musicCheck();
            offlineCheck();
        }
        return true;
    }

    VhBlockSpec blockSpec() const { return { params.blockSize, params.channelMode, {} }; }

    // Plays the stimulus from a reset; false when cancelled (every capture is then empty).
    bool renderPeriodicLocked (const std::vector<float>& stimulus, int otherChannel, VhPeriodicCapture& capture)
    {
        processor->reset();
        VhBlockRunner<float> runner (*processor, blockSpec());
        return renderPeriodic (runner, { stimulus, latency, otherChannel, cancel }, capture);
    }

    // The floor: how far a second steady period strays from the first, per unit of excitation.
    void measureFloor (const std::vector<float>& secondPeriod)
    {
        if ((int) secondPeriod.size() != period)
            return;
        const auto y2 = zeroPaddedHalfSpectrum (secondPeriod, period);
        const double binHz = rate / period;
        const int from = std::max (1, (int) std::lround (20.0 / binHz));
        const int to = std::min ((int) std::lround (0.495 * rate / binHz), period / 2 - 1);
        if (to < from)
            return;
        const auto bins = (size_t) (to - from + 1);
        VhComplexSpectrum strayBins (bins);
        for (size_t i = 0; i < bins; ++i)
            strayBins[i] = y2[(size_t) from + i] - periodic.y[(size_t) from + i];
        std::vector<double> excitation, stray, strays;
        binMagnitudes (std::span (periodic.x).subspan ((size_t) from, bins), excitation);
        binMagnitudes (strayBins, stray);
        for (size_t i = 0; i < bins; ++i)
            if (excitation[i] > 0.0)
                strays.push_back (stray[i] / excitation[i]);
        if (strays.size() < 17)
            return;
        const auto rank = strays.begin() + (std::ptrdiff_t) (strays.size() * 9 / 10);
        std::nth_element (strays.begin(), rank, strays.end());
        result.floorDb = magnitudeDb (*rank) + 3.0;
    }

    void levelCheck (const std::optional<std::vector<double>>& otherBands, int otherChannel)
    {
        const double level2 = params.levelDb < -6.0 ? 0.0 : params.levelDb - 12.0;
        const auto stimulus = makePeriodicNoise (period, std::pow (10.0, level2 / 20.0));
        VhPeriodicCapture louderCapture;
        renderPeriodicLocked (stimulus, otherBands ? otherChannel : -1, louderCapture);
        if ((int) louderCapture.first.size() != period)
            return;
        const auto x = stimulusSpectrum (stimulus, period, latency);
        const auto louder = bandEnergies (transferAgainst (x, louderCapture.first, period), period, rate);
        double dependence = bandDifferenceDb (periodicBands, louder);
        if (otherBands && (int) louderCapture.other.size() == period)
        {
            const auto louderOther = bandEnergies (transferAgainst (x, louderCapture.other, period), period, rate);
            dependence = std::max (dependence, bandDifferenceDb (*otherBands, louderOther));
            result.leftRightDb = std::max (result.leftRightDb, bandDifferenceDb (louder, louderOther));
        }
        result.levelCheckDb = level2;
        result.levelDependenceDb = dependence;
    }

    void musicCheck()
    {
        const auto stimulus = makeCurveStimulus (period, std::min (2.0 * amp, 1.0), rate);
        VhPeriodicCapture musicCapture;
        renderPeriodicLocked (stimulus, -1, musicCapture);
        if ((int) musicCapture.first.size() != period)
            return;
        const auto x = stimulusSpectrum (stimulus, period, latency);
        const auto music = transferAgainst (x, musicCapture.first, period);
        const auto [from, to] = residualBins (rate, period);
        double num = 0.0, den = 0.0;
        for (int k = from; k <= to; ++k)
        {
            const auto i = (size_t) k;
            const double weight = std::norm (x[i]);
            num += std::norm (music[i] - periodic.h[i]) * weight;
            den += std::norm (periodic.h[i]) * weight;
        }
        if (den > 0.0)
            result.musicDifferenceDb = residualDb (num, den);
    }

    // Tells the plug-ins that they render offline, plays the noise again and compares.
    void offlineCheck()
    {
        if (access.isNonRealtime())
            return;
        access.setNonRealtime (true);
        access.rePrepare (rate, params.blockSize);
        processor = access.processor();

        VhPeriodicCapture offlineCapture;
        if (processor != nullptr)
            renderPeriodicLocked (noise, -1, offlineCapture);
        if (processor != nullptr && (int) offlineCapture.first.size() == period)
        {
            // The same noise as the periodic transfer's: its spectrum is that transfer's.
            const auto offline = transferAgainst (periodic.x, offlineCapture.first, period);
            result.offlineLevelDb = bandDifferenceDb (periodicBands, bandEnergies (offline, period, rate));
            result.offlineLatency = vhReportedLatency (*processor);
            const auto [from, to] = residualBins (rate, period);
            const int shift = result.offlineLatency - result.reportedLatency;
            const VhExactDivisor perPeriod (period);
            double num = 0.0, den = 0.0;
            // No shift turns every bin by an angle of +0, whose phasor is (1, +0).
            const auto turnOf = [&] (int k)
            { return shift == 0 ? std::complex<double> (1.0, 0.0) : unitPhasor (perPeriod.of (vhTwoPi * k * shift)); };
            for (int k = from; k <= to; ++k)
            {
                const auto i = (size_t) k;
                num += std::norm (offline[i] * turnOf (k) - periodic.h[i]);
                den += std::norm (periodic.h[i]);
            }
            if (den > 0.0)
                result.offlineDifferenceDb = residualDb (num, den);
        }

        access.setNonRealtime (false);
        access.rePrepare (rate, params.blockSize);
        processor = access.processor();
    }

    VhPluginSlot::Access& access;
    const VhCurveAnalyzer::Params& params;
    std::atomic<float>* progress;
    const std::function<bool()>& cancel;
    const double rate;
    const double amp;

    VhCurveResult result;
    juce::AudioPluginInstance* processor = nullptr;
    int latency = 0;

    std::vector<float> sweep, noise;
    SweepCurve sweepCurve; // the sweep's own curve on its grid, kept apart from the result's
    std::vector<double> sweepMagnitudes; // |sweep transfer| at bins 0 .. sweepSize / 2
    int sweepSize = 0;

    int period = 0;
    VhPeriodicTransfer periodic;
    std::vector<double> periodicBands; // periodic.h's band energies, once its impulse is clear
};
} // namespace

VhCurveResult VhCurveAnalyzer::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                    const std::function<bool()>& cancel)
{
    // The slot stays shut to edits for the whole run: its processor is used across every stage.
    VhPluginSlot::Access access (slot);
    return CurveRun (access, params, progress, cancel).run();
}

#include "signal/VhLatencyEstimate.h"

#include "signal/VhBinMagnitudes.h"
#include "signal/VhHalfSpectrum.h"
#include "signal/VhImpulseDeconvolution.h"
#include "signal/VhPhaseMaths.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace
{
using std::numbers::pi;

// The excess phase's bins below 1 kHz: all that the polarity (up to 600 Hz) and the band delay
// (up to 500 Hz) read, kept apart while the impulse search works in the excess phase's storage.
VhComplexSpectrum lowBandOf (const VhComplexSpectrum& excess, int n, double sampleRate)
{
    const auto bins = (size_t) std::min (n / 2 + 1.0, std::floor (1000.0 / (sampleRate / n)) + 1.0);
    return VhComplexSpectrum (excess.begin(), excess.begin() + (std::ptrdiff_t) bins);
}

// Phase of the lowest usable band (from about 8 Hz up to 60 Hz or three times its first bin)
// once the main delay is taken out: near 180 degrees means the polarity is inverted.
void measureLowBandPolarity (VhLatencyEstimate& e, const VhComplexSpectrum& lowBand, int n, double sampleRate)
{
    const int half = n / 2;
    const double binHz = sampleRate / n;
    int k0 = std::max (1, (int) std::ceil (8.0 / binHz));
    // No band is read when the first usable bin lies above 200 Hz, so the search ends there.
    while (k0 < half && k0 * binHz <= 200.0 && ! isUsableBin (lowBand, k0))
        ++k0;
    if (k0 * binHz > 200.0)
        return;

    const int k1 = std::min (half - 1, (int) std::floor (std::max (60.0, 3.0 * k0 * binHz) / binHz));
    std::complex<double> sum;
    int m = 0;
    for (int k = k0; k <= k1; ++k)
    {
        if (! isUsableBin (lowBand, k))
            continue;
        sum += lowBand[(size_t) k] * std::polar (1.0, 2.0 * pi * k * e.delaySamples / n);
        ++m;
    }
    if (m > 15 && std::abs (sum) >= 0.5 * m)
    {
        e.phaseMeasured = true;
        e.lowPhaseDegrees = std::atan2 (sum.imag(), sum.real()) * 180.0 / pi;
        e.inverted = std::abs (e.lowPhaseDegrees) > 135.0;
    }
}

template <typename Sample>
void measureCorrelation (VhLatencyEstimate& e, const std::vector<Sample>& stimulus,
                         const std::vector<Sample>& response, int n)
{
    const long lag = std::lround (e.correlationDelay);
    const long stimulusLength = (long) std::min (stimulus.size(), (size_t) n);
    const long responseLength = (long) std::min (response.size(), (size_t) n);
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (long i = std::max (0L, -lag); i < stimulusLength && i + lag < responseLength; ++i)
    {
        const double s = (double) stimulus[(size_t) i], r = (double) response[(size_t) (i + lag)];
        sxy += s * r;
        sxx += s * s;
        syy += r * r;
    }
    const double g = std::sqrt (sxx * syy);
    e.correlation = g > 1e-30 ? std::abs (sxy) / g : 0.0;
    e.consistent = (g > 1e-30 && e.correlation >= vhDelayedCopyCorrelation) || std::abs (e.correlationDelay - e.delaySamples) <= 32.0;
}

// The band's impulse, worked out in storage that held a spectrum of n/2 + 1 bins: the band's
// usable bins of the excess phase copied there, every other bin zeroed.
void measureBandDelay (VhLatencyEstimate& e, const VhComplexSpectrum& lowBand, VhComplexSpectrum& storage, int n,
                       int searchLength, double sampleRate)
{
    const int kLo = std::max (1, (int) std::ceil (20.0 / sampleRate * n));
    const int kHi = std::min (n / 2 - 1, (int) std::floor (500.0 / sampleRate * n));
    if (kHi < kLo)
        return;

    int copied = 0;
    for (int k = kLo; k <= kHi; ++k)
        if (isUsableBin (lowBand, k))
            ++copied;
    if (copied <= 7)
        return;
    auto& band = storage;
    band.assign ((size_t) n / 2 + 1, std::complex<double>());
    for (int k = kLo; k <= kHi; ++k)
        if (isUsableBin (lowBand, k))
            band[(size_t) k] = lowBand[(size_t) k];
    e.bandDelay = impulsePeakInPlace (band, n, searchLength);
    e.extraLowDelay = std::max (0.0, e.bandDelay - e.delaySamples);
}

// What the transfer's bins are where the stimulus had no power (none but for a silent or
// non-finite stimulus): the deconvolution's quotient, kept while the transfer holds 0 there.
struct UnpoweredBin
{
    size_t k;
    std::complex<double> quotient;
};

// Takes the half spectra of stimulus (x) and response (y) again, as they were given, into the two
// spectra passed.
using RemadeSpectra = std::function<void (VhComplexSpectrum& x, VhComplexSpectrum& y)>;

// |Y conj(X)| of bins 0 and n/2, then twice that of each bin 1 .. n/2 - 1 in turn, added in that
// order: the cross spectrum's magnitudes over all n bins, which tell an inverted impulse from a
// ringing one. Only a negative impulse peak asks for them, after the cross spectrum has been
// transformed in its own storage: the spectra are taken again and the cross spectrum worked out
// over the response's, bin for bin as the estimate worked it out.
double crossMagnitudeSum (const RemadeSpectra& remakeSpectra, double eps, int n)
{
    const size_t half = (size_t) n / 2, bins = half + 1;
    VhComplexSpectrum x, y;
    remakeSpectra (x, y);
    deconvolveBins (x.data(), y.data(), eps, x.data(), y.data(), 0, bins);
    const auto& cross = y;
    double sum = std::abs (cross[0]) + std::abs (cross[half]);
    if (half > 1)
    {
        std::vector<double> magnitudes;
        binMagnitudes (std::span (cross).subspan (1, half - 1), magnitudes);
        for (const double magnitude : magnitudes)
            sum += 2.0 * magnitude;
    }
    return sum;
}

// Everything but the correlation, from the half spectra of stimulus (x) and response (y), which
// remakeSpectra takes again when the polarity needs them. The cross spectrum and then the excess
// phase are worked out in cross, written whole: y's own storage when the caller gives it up.
// spentStimulus, when given, is x's own storage, freed once x is read for the last time.
VhLatencyEstimate estimateFromSpectra (const VhComplexSpectrum& x, const VhComplexSpectrum& y, const RemadeSpectra& remakeSpectra,
                                       VhComplexSpectrum& cross, VhComplexSpectrum* spentStimulus, int n, int maxLag, double sampleRate,
                                       std::vector<double>* transferAngles = nullptr,
                                       std::vector<double>* transferMagnitudes = nullptr,
                                       VhComplexSpectrum* transferWanted = nullptr, double* stimulusPeak = nullptr,
                                       double* transferLargest = nullptr)
{
    VhLatencyEstimate e;
    const int searchLength = std::min (n, maxLag);
    const size_t half = (size_t) n / 2, bins = half + 1;

    const double peakX = largestMagnitude (std::span (x).first (bins));
    if (stimulusPeak != nullptr)
        *stimulusPeak = peakX;
    const double eps = (1e-4 * peakX) * (1e-4 * peakX);

    // One pass over the spectra writes every bin of the cross spectrum and of the transfer, a
    // stretch of bins at a time.
    // A wanted transfer that holds nothing yet is written over the stimulus's bins when the caller
    // gives their storage up: each bin is read before its transfer takes its place, and no
    // spectrum is cleared only to be overwritten.
    VhComplexSpectrum ownTransfer;
    auto& transfer = transferWanted != nullptr ? *transferWanted : ownTransfer;
    const bool overStimulus = transferWanted != nullptr && transferWanted->empty() && spentStimulus == &x && x.size() >= bins;
    if (! overStimulus)
        transfer.resize (bins);
    std::vector<UnpoweredBin> unpowered;
    constexpr size_t stretch = 1024;
    cross.resize (bins);
    // The transfer's magnitudes, which the excess phase reads, are taken in the same pass, with the
    // largest of those at bins 1 .. half - 1: appended a stretch at a time, so that no storage is
    // cleared first only to be overwritten.
    std::vector<double> ownMagnitudes;
    auto& transferMagnitude = transferMagnitudes != nullptr ? *transferMagnitudes : ownMagnitudes;
    transferMagnitude.clear();
    transferMagnitude.reserve (bins);
    double largestInside = 0.0;
    {
        auto* crossBins = cross.data();
        auto* transferBins = overStimulus ? spentStimulus->data() : transfer.data();
        thread_local std::vector<double> magnitudes;
        magnitudes.resize (stretch);
        std::vector<size_t> unpoweredBins;
        for (size_t from = 0; from < bins; from += stretch)
        {
            const size_t to = std::min (bins, from + stretch);
            deconvolveBins (x.data(), y.data(), eps, transferBins, crossBins, from, to, &unpoweredBins);
            // A silent stimulus has no transfer.
            for (const size_t k : unpoweredBins)
            {
                unpowered.push_back ({ k, transferBins[k] });
                transferBins[k] = 0.0;
            }
            unpoweredBins.clear();
            const size_t first = std::max<size_t> (from, 1), end = std::max (first, std::min (to, half));
            const auto stretchMagnitudes = std::span (magnitudes).first (to - from);
            binMagnitudes (std::span<const std::complex<double>> (transferBins + from, to - from), stretchMagnitudes);
            transferMagnitude.insert (transferMagnitude.end(), stretchMagnitudes.begin(), stretchMagnitudes.end());
            if (first < end)
                largestInside = largestOf (stretchMagnitudes.subspan (first - from, end - first), largestInside);
        }
    }
    if (overStimulus)
    {
        spentStimulus->resize (bins);
        transfer = std::move (*spentStimulus);
    }
    if (spentStimulus != nullptr)
        *spentStimulus = VhComplexSpectrum();

    e.correlationDelay = impulsePeakInPlace (cross, n, searchLength, &e.inverted,
                                             [&] { return crossMagnitudeSum (remakeSpectra, eps, n); });
    // The cross spectrum's storage, scratch now, holds the excess phase: every bin written there.
    auto& excess = cross;
    // The delay line's points are gathered while the excess phase is worked out.
    VhComplexSpectrum lowBand;
    {
        VhExcessPhasePoints points;
        excessPhaseSpectrum (transfer, n, transferMagnitude, largestInside, excess, transferAngles, &points);
        lowBand = lowBandOf (excess, n, sampleRate);
        e.delaySamples = excessPhaseDelayInPlace (excess, n, searchLength, &points);
    }

    measureLowBandPolarity (e, lowBand, n, sampleRate);
    measureBandDelay (e, lowBand, excess, n, searchLength, sampleRate);

    // The deconvolution divides by the power wherever it is, zero or not a number included.
    if (transferWanted != nullptr)
        for (const auto& bin : unpowered)
        {
            transfer[bin.k] = bin.quotient;
            if (transferMagnitudes != nullptr)
                (*transferMagnitudes)[bin.k] = std::abs (bin.quotient);
        }
    if (transferLargest != nullptr && transferMagnitudes != nullptr)
        *transferLargest = unpowered.empty() || transferWanted == nullptr || half < 2
                               ? largestInside
                               : largestOf (std::span (*transferMagnitudes).subspan (1, half - 1), 0.0);
    return e;
}
} // namespace

VhLatencyEstimate estimateLatency (const std::vector<double>& stimulus, const std::vector<double>& response,
                                   int n, int maxLag, double sampleRate)
{
    const auto remakeSpectra = [&] (VhComplexSpectrum& x, VhComplexSpectrum& y)
    {
        x = zeroPaddedHalfSpectrum (stimulus, n);
        y = zeroPaddedHalfSpectrum (response, n);
    };
    VhComplexSpectrum x, y;
    remakeSpectra (x, y);
    auto e = estimateFromSpectra (x, y, remakeSpectra, y, &x, n, maxLag, sampleRate);
    measureCorrelation (e, stimulus, response, n);
    return e;
}

VhLatencyEstimate estimateLatency (const VhLatencySignals& signals, int n, int maxLag, double sampleRate)
{
    VhComplexSpectrum ownCross;
    const auto remakeSpectra = [&] (VhComplexSpectrum& x, VhComplexSpectrum& y)
    {
        realHalfSpectrumInPlace (signals.stimulus.data(), signals.stimulus.size(), n, x);
        realHalfSpectrumInPlace (signals.response.data(), signals.response.size(), n, y);
    };
    auto e = estimateFromSpectra (signals.stimulusSpectrum, signals.responseSpectrum, remakeSpectra,
                                  signals.spentResponse != nullptr ? *signals.spentResponse : ownCross, signals.spentStimulus,
                                  n, maxLag, sampleRate, signals.transferAngles, signals.transferMagnitudes,
                                  signals.transfer, signals.stimulusPeak, signals.transferLargest);
    measureCorrelation (e, signals.stimulus, signals.response, n);
    return e;
}

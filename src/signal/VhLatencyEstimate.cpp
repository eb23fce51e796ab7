#include "signal/VhLatencyEstimate.h"

#include "signal/VhHalfSpectrum.h"
#include "signal/VhPhaseMaths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
using std::numbers::pi;

// Phase of the lowest usable band (from about 8 Hz up to 60 Hz or three times its first bin)
// once the main delay is taken out: near 180 degrees means the polarity is inverted.
void measureLowBandPolarity (VhLatencyEstimate& e, const VhComplexSpectrum& excess, int n, double sampleRate)
{
    const int half = n / 2;
    const double binHz = sampleRate / n;
    int k0 = std::max (1, (int) std::ceil (8.0 / binHz));
    while (k0 < half && ! isUsableBin (excess, k0))
        ++k0;
    if (k0 * binHz > 200.0)
        return;

    const int k1 = std::min (half - 1, (int) std::floor (std::max (60.0, 3.0 * k0 * binHz) / binHz));
    std::complex<double> sum;
    int m = 0;
    for (int k = k0; k <= k1; ++k)
    {
        if (! isUsableBin (excess, k))
            continue;
        sum += excess[(size_t) k] * std::polar (1.0, 2.0 * pi * k * e.delaySamples / n);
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
    e.consistent = (g > 1e-30 && e.correlation >= 0.3) || std::abs (e.correlationDelay - e.delaySamples) <= 32.0;
}

// The last reader of the excess phase: the band is cut out of it where it lies, every bin outside
// the band and every unusable one zeroed, and its impulse worked out there.
void measureBandDelay (VhLatencyEstimate& e, VhComplexSpectrum& excess, int n, int searchLength, double sampleRate)
{
    const int kLo = std::max (1, (int) std::ceil (20.0 / sampleRate * n));
    const int kHi = std::min (n / 2 - 1, (int) std::floor (500.0 / sampleRate * n));
    if (kHi < kLo)
        return;

    auto& band = excess;
    int copied = 0;
    for (int k = kLo; k <= kHi; ++k)
    {
        if (isUsableBin (excess, k))
            ++copied;
        else
            band[(size_t) k] = {};
    }
    std::fill (band.begin(), band.begin() + kLo, std::complex<double>());
    std::fill (band.begin() + kHi + 1, band.end(), std::complex<double>());
    if (copied > 7)
    {
        e.bandDelay = impulsePeakInPlace (band, n, searchLength);
        e.extraLowDelay = std::max (0.0, e.bandDelay - e.delaySamples);
    }
}
// Everything but the correlation, from the half spectra of stimulus (x) and response (y).
VhLatencyEstimate estimateFromSpectra (const VhComplexSpectrum& x, const VhComplexSpectrum& y, int n, int maxLag,
                                       double sampleRate, std::vector<double>* transferAngles = nullptr,
                                       std::vector<double>* transferMagnitudes = nullptr,
                                       VhComplexSpectrum* transferWanted = nullptr, VhComplexSpectrum* scratch = nullptr)
{
    VhLatencyEstimate e;
    const int searchLength = std::min (n, maxLag);
    const size_t bins = (size_t) n / 2 + 1;

    const double peakX = largestMagnitude (std::span (x).first (bins));
    const double eps = (1e-4 * peakX) * (1e-4 * peakX);

    // Every bin of these two is written below, both in one pass over the spectra. The cross
    // spectrum's inverse transform works in its storage, which is given back before the next
    // spectrum-sized buffer is taken; the few readers after it take its bins again from the
    // spectra, the same products.
    VhComplexSpectrum cross, ownTransfer;
    const auto crossBin = [&] (int k) { return y[(size_t) k] * std::conj (x[(size_t) k]); };
    auto& transfer = transferWanted != nullptr ? *transferWanted : ownTransfer;
    cross.resize (bins);
    transfer.resize (bins);
    bool powerless = false;
    {
        auto* crossBins = cross.data();
        auto* transferBins = transfer.data();
        for (size_t k = 0; k < bins; ++k)
        {
            const auto product = y[k] * std::conj (x[k]);
            const double power = std::norm (x[k]) + eps;
            crossBins[k] = product;
            transferBins[k] = power > 0.0 ? product / power : 0.0; // a silent stimulus has no transfer
            powerless = powerless || ! (power > 0.0);
        }
    }

    e.correlationDelay = impulsePeakInPlace (cross, n, searchLength, &e.inverted, crossBin);
    // The cross spectrum's storage, scratch now, holds the excess phase: every bin written there.
    VhComplexSpectrum excess = std::move (cross);
    excessPhaseSpectrum (transfer, n, excess, transferAngles, transferMagnitudes);
    // The scratch may hold the response spectrum, which the bins without power read once more below.
    e.delaySamples = excessPhaseDelay (excess, n, searchLength, powerless ? nullptr : scratch);

    measureLowBandPolarity (e, excess, n, sampleRate);
    measureBandDelay (e, excess, n, searchLength, sampleRate);

    // The deconvolution divides by the power wherever it is, zero or not a number included.
    if (transferWanted != nullptr && powerless)
        for (size_t k = 0; k < bins; ++k)
            if (const double power = std::norm (x[k]) + eps; ! (power > 0.0))
            {
                transfer[k] = crossBin ((int) k) / power;
                if (transferMagnitudes != nullptr)
                    (*transferMagnitudes)[k] = std::abs (transfer[k]);
            }
    return e;
}
} // namespace

VhLatencyEstimate estimateLatency (const std::vector<double>& stimulus, const std::vector<double>& response,
                                   int n, int maxLag, double sampleRate)
{
    auto e = estimateFromSpectra (zeroPaddedHalfSpectrum (stimulus, n), zeroPaddedHalfSpectrum (response, n), n,
                                  maxLag, sampleRate);
    measureCorrelation (e, stimulus, response, n);
    return e;
}

VhLatencyEstimate estimateLatency (const VhLatencySignals& signals, int n, int maxLag, double sampleRate)
{
    auto e = estimateFromSpectra (signals.stimulusSpectrum, signals.responseSpectrum, n, maxLag, sampleRate,
                                  signals.transferAngles, signals.transferMagnitudes, signals.transfer, signals.scratch);
    measureCorrelation (e, signals.stimulus, signals.response, n);
    return e;
}

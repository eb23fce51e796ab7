#include "signal/VhLatencyEstimate.h"

#include "signal/VhPhaseMaths.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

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

void measureCorrelation (VhLatencyEstimate& e, const std::vector<double>& stimulus,
                         const std::vector<double>& response, int n)
{
    const long lag = std::lround (e.correlationDelay);
    const long stimulusLength = (long) std::min (stimulus.size(), (size_t) n);
    const long responseLength = (long) std::min (response.size(), (size_t) n);
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (long i = std::max (0L, -lag); i < stimulusLength && i + lag < responseLength; ++i)
    {
        const double s = stimulus[(size_t) i], r = response[(size_t) (i + lag)];
        sxy += s * r;
        sxx += s * s;
        syy += r * r;
    }
    const double g = std::sqrt (sxx * syy);
    e.correlation = g > 1e-30 ? std::abs (sxy) / g : 0.0;
    e.consistent = (g > 1e-30 && e.correlation >= 0.3) || std::abs (e.correlationDelay - e.delaySamples) <= 32.0;
}

void measureBandDelay (VhLatencyEstimate& e, const VhComplexSpectrum& excess, int n, int searchLength, double sampleRate)
{
    const int kLo = std::max (1, (int) std::ceil (20.0 / sampleRate * n));
    const int kHi = std::min (n / 2 - 1, (int) std::floor (500.0 / sampleRate * n));
    if (kHi < kLo)
        return;

    VhComplexSpectrum band ((size_t) n);
    int copied = 0;
    for (int k = kLo; k <= kHi; ++k)
    {
        if (! isUsableBin (excess, k))
            continue;
        band[(size_t) k] = excess[(size_t) k];
        band[(size_t) (n - k)] = std::conj (excess[(size_t) k]);
        ++copied;
    }
    if (copied > 7)
    {
        e.bandDelay = impulsePeak (std::move (band), n, searchLength);
        e.extraLowDelay = std::max (0.0, e.bandDelay - e.delaySamples);
    }
}
} // namespace

VhLatencyEstimate estimateLatency (const std::vector<double>& stimulus, const std::vector<double>& response,
                                   int n, int maxLag, double sampleRate)
{
    VhLatencyEstimate e;
    const auto x = zeroPaddedSpectrum (stimulus, n);
    const auto y = zeroPaddedSpectrum (response, n);
    const int searchLength = std::min (n, maxLag);

    VhComplexSpectrum cross ((size_t) n);
    for (size_t k = 0; k < (size_t) n; ++k)
        cross[k] = y[k] * std::conj (x[k]);

    double peakX = 0.0;
    for (int k = 0; k <= n / 2; ++k)
        peakX = std::max (peakX, std::abs (x[(size_t) k]));
    const double eps = (1e-4 * peakX) * (1e-4 * peakX);

    VhComplexSpectrum transfer ((size_t) n);
    for (size_t k = 0; k < (size_t) n; ++k)
    {
        const double power = std::norm (x[k]) + eps;
        transfer[k] = power > 0.0 ? cross[k] / power : 0.0; // a silent stimulus has no transfer
    }

    e.correlationDelay = impulsePeak (std::move (cross), n, searchLength, &e.inverted);

    const auto excess = excessPhaseSpectrum (transfer, n);
    e.delaySamples = excessPhaseDelay (excess, n, searchLength);

    measureLowBandPolarity (e, excess, n, sampleRate);
    measureCorrelation (e, stimulus, response, n);
    measureBandDelay (e, excess, n, searchLength, sampleRate);
    return e;
}

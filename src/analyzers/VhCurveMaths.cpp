/*
 * Turns captured audio into transfer functions and judges them. Stimulus and capture become half
 * spectra over one shared period, and deconvolution of one by the other gives the transfer, with
 * the known latency already folded into the stimulus. A transfer can then be gated in time around
 * its impulse peak, compared through band energies, or have its phase classified by straight-line
 * fits. The functions share no state, so the caller must pass the same period to the steps that
 * belong together.
 */
#include "analyzers/VhCurveMaths.h"

#include "signal/VhBinTurns.h"
#include "signal/VhHalfSpectrum.h"
#include "signal/VhImpulseDeconvolution.h"
#include "signal/VhPhaseMaths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Whether a grid frequency lies in the judged band, 50 Hz .. 0.4 x the rate.
bool inJudgedBand (double hz, double rate) { return hz >= 50.0 && hz <= 0.4 * rate; }
} // namespace

// Doubles from 1, so 1000 gives 1024, 1024 stays, and zero or negative input gives 1. Above 2^30
// the int would overflow.
int nextPowerOfTwo (int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

VhComplexSpectrum stimulusSpectrum (const std::vector<float>& stimulus, int period, int latency)
{
    auto x = zeroPaddedHalfSpectrum (stimulus, period);
    // The delay is cyclic, so only its remainder counts: latency 1500 in a period of 1024 turns
    // the bins by 476. Negative latency counts as zero.
    turnBinsByDelay (x.data(), 0, period / 2 + 1, period, std::max (0, latency) % period);
    return x;
}

// Lets one stimulus spectrum serve several captures; x must have been built with the same period.
VhComplexSpectrum transferAgainst (const VhComplexSpectrum& x, const std::vector<float>& capture, int period)
{
    auto h = zeroPaddedHalfSpectrum (capture, period);
    deconvolveInPlace (x, h);
    return h;
}

VhPeriodicTransfer transferFunction (const std::vector<float>& stimulus, const std::vector<float>& capture,
                                     int period, int latency)
{
    VhPeriodicTransfer t;
    t.x = stimulusSpectrum (stimulus, period, latency);
    t.y = zeroPaddedHalfSpectrum (capture, period);
    t.h = deconvolve (t.x, t.y);
    return t;
}

std::vector<double> bandEnergies (const VhComplexSpectrum& spectrum, int period, double sampleRate)
{
    const double binHz = sampleRate / period;
    const double sixthOctave = std::pow (2.0, 1.0 / 6.0);
    std::vector<double> energies;
    for (int band = 0;; ++band)
    {
        const double centre = 63.0 * std::pow (2.0, band / 3.0);
        // Stops once a band's upper edge reaches 0.4 x the rate. At 48 kHz the last centre is
        // 16128 Hz, giving 25 bands.
        if (! (0.4 * sampleRate > sixthOctave * centre))
            break;
        // DC and Nyquist stay out. A band too narrow to hold a bin still adds a zero, which keeps
        // indices aligned between spectra.
        const int from = std::max (1, (int) std::lround (centre / sixthOctave / binHz));
        const int to = std::min ((int) std::lround (centre * sixthOctave / binHz), period / 2 - 1);
        double energy = 0.0;
        for (int k = from; k <= to; ++k)
            energy += std::norm (spectrum[(size_t) k]);
        energies.push_back (energy);
    }
    return energies;
}

// Near-empty bands are skipped, since their ratio would be meaningless; with none left the result
// is 0. Doubled energy reads as about 3 dB.
double bandDifferenceDb (const std::vector<double>& a, const std::vector<double>& b)
{
    double largest = 0.0;
    for (size_t band = 0; band < std::min (a.size(), b.size()); ++band)
        if (a[band] > 1e-12 && b[band] > 1e-12)
            largest = std::max (largest, std::abs (10.0 * std::log10 (b[band] / a[band])));
    return largest;
}

double lineFitMaxDeviation (const std::vector<double>& x, const std::vector<double>& y)
{
    const size_t n = std::min (x.size(), y.size());
    if (n < 3)
        return 0.0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i)
    {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double denominator = (double) n * sxx - sx * sx;
    // If all x coincide, the slope falls back to 0 and the line becomes the mean of y.
    const double slope = std::abs (denominator) <= 1e-9 ? 0.0 : ((double) n * sxy - sx * sy) / denominator;
    const double intercept = (sy - slope * sx) / (double) n;
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max (worst, std::abs (y[i] - (intercept + slope * x[i])));
    return worst;
}

VhComplexSpectrum gateAroundPeak (VhComplexSpectrum transfer, int n, int peak, int latency)
{
    // The impulse response is gated where it lies: the window's samples weighted, all others
    // zeroed. The transform works in the transfer's own storage, which is given back before the
    // gated spectrum is taken.
    std::vector<double> h;
    inverseHalfSpectrum (n, transfer, h);
    transfer = VhComplexSpectrum();

    constexpr int edge = 512;
    const int first = peak - (latency + 1024);
    const int length = (latency + 1024) + (latency + 8192) + 1;
    const int gateLength = std::min (length, n);
    // The second modulo lifts a negative start into range: peak 100, latency 0 and n 65536 give
    // first -924 and start 64612, so samples before the peak wrap to the period's end.
    const int start = ((first % n) + n) % n;
    // Zeros from the window's end around to its start, then the window's weights in order.
    for (int j = gateLength; j < n; ++j)
        h[(size_t) ((start + j) % n)] = 0.0;
    for (int j = 0; j < gateLength; ++j)
    {
        double w = 1.0;
        if (j < edge)
            w = 0.5 * (1.0 - std::cos (std::numbers::pi * j / edge));
        else if (j >= length - edge)
            w = 0.5 * (1.0 - std::cos (std::numbers::pi * (length - 1 - j) / edge));
        auto& sample = h[(size_t) ((start + j) % n)];
        sample = w * sample;
    }
    return realHalfSpectrum (h.data(), h.size(), n);
}

void classifyPhase (VhCurveResult& r, const std::vector<double>& magnitudes, int size)
{
    const double rate = r.sampleRate;
    double lowest = 1e9, highest = -1e9;
    for (size_t i = 0; i < r.hz.size(); ++i)
    {
        if (! inJudgedBand (r.hz[i], rate))
            continue;
        lowest = std::min (lowest, (double) r.shown[i]);
        highest = std::max (highest, (double) r.shown[i]);
    }
    // Too flat a curve, or no point in the band, leaves the phase fields untouched.
    if (! (highest - lowest > 0.75))
        return;

    const auto minimumPhase = minimumPhaseFromMagnitude (magnitudes, size, 1e-5);
    std::vector<double> x, linear, excess;
    for (size_t i = 0; i < r.hz.size(); ++i)
    {
        if (! inJudgedBand (r.hz[i], rate) || r.shown[i] < highest - 60.0)
            continue;
        const int bin = std::clamp ((int) std::lround (r.hz[i] / (rate / size)), 1, size / 2 - 1);
        x.push_back (r.hz[i]);
        linear.push_back (r.deg[i]);
        excess.push_back (r.deg[i] - minimumPhase[(size_t) bin] * 180.0 / std::numbers::pi);
    }
    // A constant delay is a straight line in phase, so the fit ignores it; a 360 degree jump in
    // deg would count as deviation.
    r.phaseDevLinearDeg = lineFitMaxDeviation (x, linear);
    r.phaseDevMinPhaseDeg = lineFitMaxDeviation (x, excess);
    // Linear is tested first and wins when both limits are met.
    r.phaseCharacter = r.phaseDevLinearDeg < 10.0 ? "linear" : r.phaseDevMinPhaseDeg < 15.0 ? "minimum" : "mixed";
}

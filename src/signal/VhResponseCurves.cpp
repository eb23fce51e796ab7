#include "signal/VhResponseCurves.h"

#include "signal/VhBinMagnitudes.h"
#include "signal/VhBinTurns.h"
#include "signal/VhFft.h"
#include "signal/VhManyValues.h"
#include "signal/VhNthSmallest.h"
#include "signal/VhWideLoops.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace
{
constexpr int stretch = 512; // samples per energy stretch
constexpr int taper = 256;   // raised-cosine edge of the time window

// The energy of each stretch of the response, from each sample on (wrapping around), with the
// first quietest stretch and the quietest and loudest energies, noted as the energies are made.
struct SlidingEnergies
{
    std::vector<double> energies;
    int quietest = 0;
    double quietEnergy = 0.0, loudEnergy = 0.0;
};

SlidingEnergies slidingEnergies (const std::vector<double>& h)
{
    const int n = (int) h.size();
    SlidingEnergies e;
    e.energies.resize ((size_t) n);
    double sum = 0.0;
    for (int m = 0; m < stretch; ++m)
        sum += h[(size_t) (m % n)] * h[(size_t) (m % n)];
    // Where the response is longer than a stretch, the sample entering wraps at most once.
    const auto enteringAt = [&] (int i)
    {
        const int at = i + stretch;
        return h[(size_t) (n > stretch ? (at < n ? at : at - n) : at % n)];
    };
    // Every energy is a number (at least 1e-300): the first smallest and the largest are found by
    // plain comparisons.
    e.quietEnergy = e.loudEnergy = std::max (1e-300, sum);
    for (int i = 0; i < n; ++i)
    {
        const double energy = std::max (1e-300, sum);
        e.energies[(size_t) i] = energy;
        if (energy < e.quietEnergy)
        {
            e.quietEnergy = energy;
            e.quietest = i;
        }
        e.loudEnergy = std::max (e.loudEnergy, energy);
        const double entering = enteringAt (i);
        const double leaving = h[(size_t) i];
        sum = std::max (0.0, sum + entering * entering - leaving * leaving);
    }
    return e;
}

/** The values at two ranks, lower <= upper, of one copy of the values. */
std::pair<double, double> valuesAtRanks (std::vector<double> values, int lower, int upper)
{
    const double atUpper = nthSmallest (values, (size_t) upper);
    return { lower < upper ? nthSmallest (values, (size_t) lower) : atUpper, atUpper };
}

// a - b, bin by bin.
VH_WIDE_LOOPS void differences (const std::complex<double>* a, const std::complex<double>* b, std::complex<double>* out,
                                size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = a[i] - b[i];
}

// The first sample whose magnitude is the largest, as a search from sample 0 that moves on only to
// a strictly larger magnitude finds it: it never moves from a first sample that is not a number,
// nor to one.
int firstLoudest (const double* samples, int count)
{
    if (count <= 0 || std::isnan (samples[0]))
        return 0;
    const double largest = largestMagnitudeOf (std::span (samples, (size_t) count), std::fabs (samples[0]));
    int i = 0;
    while (std::fabs (samples[i]) != largest)
        ++i;
    return i;
}

// Each windowed bin taken back towards the plain one by how far the window moved it (moved),
// beyond the expected noise.
VH_WIDE_LOOPS void blend (std::complex<double>* windowed, const std::complex<double>* plain, const double* moved, size_t count,
                          double expectedNoise)
{
    const auto blendOne = [&] (size_t i)
    {
        const double a = std::clamp ((moved[i] - expectedNoise) / (expectedNoise + 1e-30), 0.0, 1.0);
        windowed[i] += a * (plain[i] - windowed[i]);
    };
    // Where the expected noise e is a finite number >= 0, a bin that moved by no more than e has a
    // weight of exactly +0: a numerator below 0 is at least the spacing of doubles near e, or the
    // least subnormal, in size, and over e + 1e-30 that never rounds to -0. A group of four such
    // bins skips the division and adds +0 times its difference, as the weight would.
    size_t i = 0;
    if (std::isfinite (expectedNoise) && expectedNoise >= 0.0)
    {
        for (; i + 4 <= count; i += 4)
        {
            const bool still = (moved[i] <= expectedNoise) & (moved[i + 1] <= expectedNoise)
                               & (moved[i + 2] <= expectedNoise) & (moved[i + 3] <= expectedNoise);
            if (still)
                for (size_t j = i; j < i + 4; ++j)
                    windowed[j] += 0.0 * (plain[j] - windowed[j]);
            else
                for (size_t j = i; j < i + 4; ++j)
                    blendOne (j);
        }
    }
    for (; i < count; ++i)
        blendOne (i);
}

double windowAt (int b, int u, int v)
{
    if (b < u - taper || b > v + taper)
        return 0.0;
    if (b < u)
        return 0.5 * (1.0 + std::cos ((u - b) * std::numbers::pi / taper));
    if (b > v)
        return 0.5 * (1.0 + std::cos ((b - v) * std::numbers::pi / taper));
    return 1.0;
}
} // namespace

VhResponseCurves buildResponseCurves (const VhComplexSpectrum& transfer, int period)
{
    const int n = period;
    const int half = n / 2;
    const int padded = 8 * n;

    VhResponseCurves curves;
    curves.paddedSize = padded;

    VhComplexSpectrum aligned (transfer.begin(), transfer.begin() + half + 1);
    aligned[0] = 0.0;
    aligned[(size_t) half] = 0.0;
    const auto h = inverseHalfSpectrum (n, aligned);

    const int peak = firstLoudest (h.data(), n);
    curves.peakIndex = peak;

    // Advance the response so that its peak sits at sample 0.
    turnBinsByDelay (aligned.data(), 1, half, n, peak);
    aligned[0] = { aligned[1].real(), 0.0 };
    aligned[(size_t) half] = { aligned[(size_t) half - 1].real(), 0.0 };
    const auto h2 = inverseHalfSpectrum (n, aligned);

    const auto [energies, quietest, quietEnergy, loudEnergy] = slidingEnergies (h2);
    curves.noiseRms = std::sqrt (quietEnergy / stretch);

    const auto [q10, median] = valuesAtRanks (energies, n / 10, n / 2);

    // Samples after the middle of the quiet gap read as negative time: the part before the peak.
    const int split = std::max (1, (quietest + taper) % n);
    const auto signedTime = [&] (int m) { return m < split ? m : m - n; };

    curves.diffuse = quietEnergy > 1e-11 * loudEnergy && median > 2.0 * q10;

    int u = 0, v = 0;
    for (int m = 0; m < n; ++m)
    {
        if (energies[(size_t) m] > 15.85 * q10)
        {
            u = std::min (u, signedTime (m));
            v = std::max (v, signedTime (m) + stretch);
        }
    }

    curves.clearImpulse = 0.01 * loudEnergy > q10;

    if (curves.diffuse)
    {
        curves.rawSpectrum.resize ((size_t) padded / 2 + 1);
        for (int m = 0; m <= padded / 2; ++m)
            curves.rawSpectrum[(size_t) m] = interpolateBins (aligned, n, m / 8.0);
        curves.windowedSpectrum = curves.rawSpectrum;
        return curves;
    }

    // The padded responses are written where their spectra go, on zeros, and transformed there.
    VhComplexSpectrum plain, windowed;
    const auto plainResponse = halfSpectrumSamples (plain, padded), windowedResponse = halfSpectrumSamples (windowed, padded);
    for (int m = 0; m < n; ++m)
    {
        const int b = signedTime (m);
        const int index = b < 0 ? b + padded : b;
        const double w = curves.clearImpulse ? windowAt (b, u, v) : 1.0;
        plainResponse[(size_t) index] = h2[(size_t) m];
        windowedResponse[(size_t) index] = w * h2[(size_t) m];
    }
    toHalfSpectrumInPlace (plain, padded);
    toHalfSpectrumInPlace (windowed, padded);

    // Where the window moves a bin by more than three times the expected noise, the unwindowed
    // value returns (fully at six times): the window may only remove noise, never response.
    const double expectedNoise = 3.0 * std::sqrt (q10 / stretch) * std::sqrt ((double) n);
    // How far the window moves each bin, the magnitudes taken several bins at a time, a stretch
    // of bins at a time in storage the thread keeps, and blended while the stretch is in the cache.
    // A bin whose move squares to less than quietSquare moved less than the expected noise by a
    // magnitude within a unit in the last place of the exact one, and is blended as one that did
    // not move, whether its magnitude is taken or 0 stands for it: only the groups of bins with a
    // larger move have their magnitudes taken. (Where squares would lose digits to underflow or
    // overflow, every bin's magnitude is taken.)
    constexpr size_t bins = 1024;
    thread_local VhComplexSpectrum moves;
    thread_local std::vector<double> moved;
    moves.resize (bins);
    moved.resize (bins);
    const double quietSquare = expectedNoise * expectedNoise * (1.0 - 1e-12);
    const bool squaresTell = quietSquare >= 1e-280 && quietSquare <= 1e280;
    for (size_t from = 0; from < windowed.size(); from += bins)
    {
        const size_t count = std::min (bins, windowed.size() - from);
        differences (windowed.data() + from, plain.data() + from, moves.data(), count);
        const auto stretchMoves = std::span (moves).first (count);
        if (squaresTell)
            loudGroupMagnitudes (stretchMoves, std::span (moved).first (count), quietSquare);
        else
            binMagnitudes (stretchMoves, std::span (moved).first (count));
        blend (windowed.data() + from, plain.data() + from, moved.data(), count, expectedNoise);
    }
    curves.rawSpectrum = std::move (plain);
    curves.windowedSpectrum = std::move (windowed);
    return curves;
}

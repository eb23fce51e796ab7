/*
 * Cuts a swept measurement's circular impulse response into one spectrum per harmonic order and
 * reads magnitudes from them. The window length is chosen from the spacing of the two highest
 * orders, the closest pair, then passed to the cutting, and the resulting spectra are read by
 * frequency.
 */
#include "analyzers/VhHarmonicResponses.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace
{
using std::numbers::pi;

/** Raised-cosine fades: rising from 0 over the first `in` samples, falling to 0 over the last `out`. */
std::vector<double> windowShape (int w, int in, int out)
{
    std::vector<double> shape ((size_t) w, 1.0);
    for (int i = 0; i < in; ++i)
        shape[(size_t) i] = 0.5 * (1.0 - std::cos (pi * i / in));
    for (int j = 0; j < out; ++j)
        shape[(size_t) (w - out + j)] = 0.5 * (1.0 + std::cos (pi * (j + 1) / out));
    return shape;
}
} // namespace

int harmonicWindowLength (int orders, double eFoldSeconds, double sampleRate)
{
    // Needs at least two orders, since orders - 1 divides.
    const auto spacing = (long long) (std::log ((double) orders / (orders - 1)) * eFoldSeconds * sampleRate);
    if (spacing < 2048)
        return 1024;
    const int cap = juce::nextPowerOfTwo ((int) std::floor (16384.0 * sampleRate / 48000.0));
    int w = 2048;
    // Doubling only while two windows fit keeps w within the spacing: 5000 samples give 4096.
    while (spacing >= 2LL * w && w < cap)
        w *= 2;
    return std::min (w, cap);
}

std::vector<VhComplexSpectrum> harmonicSpectra (const std::vector<double>& impulse, int peakIndex, int orders,
                                                double eFoldSeconds, double sampleRate, int windowLength)
{
    const int w = windowLength;
    const auto h = (long long) impulse.size();
    const auto shape = windowShape (w, w / 16, w / 8);
    std::vector<VhComplexSpectrum> spectra;
    std::vector<double> segment ((size_t) w);

    for (int m = 1; m <= orders; ++m)
    {
        // Higher orders arrive before the peak, so adding h wraps them to the end: with h = 65536,
        // peak 0 and 10000 samples per e-fold, order 2 arrives at 58604.53.
        const double arrival = m == 1 ? (double) peakIndex
                                      : peakIndex + (double) h - std::log ((double) m) * eFoldSeconds * sampleRate;
        const auto start = (long long) std::floor (arrival) - w / 8;
        // The second modulo is needed because start is negative when the peak lies within w/8 of
        // index 0.
        for (int i = 0; i < w; ++i)
            segment[(size_t) i] = impulse[(size_t) (((start + i) % h + h) % h)] * shape[(size_t) i];
        auto half = realHalfSpectrum (segment.data(), segment.size(), w);
        // Flooring leaves offset at w/8 plus the arrival's fraction, which the phase turn removes.
        const double offset = arrival - (double) start;
        for (int k = 0; k <= w / 2; ++k)
            half[(size_t) k] *= std::polar (1.0, 2.0 * pi * k * offset / w);
        spectra.push_back (std::move (half));
    }
    return spectra;
}

double magnitudeAt (const VhComplexSpectrum& half, double binHz, double frequency)
{
    // Stopping at size - 2 keeps bin k + 1 readable.
    const double position = std::clamp (frequency / binHz, 0.0, (double) half.size() - 2.0);
    const auto k = (size_t) position;
    const double fraction = position - (double) k;
    return (1.0 - fraction) * std::abs (half[k]) + fraction * std::abs (half[k + 1]);
}

/*
 * Reduces sample vectors to readings: a lag, running means, decibel levels and ratios, loudness,
 * peaks and a banded noise spectrum. No state is kept between calls. Both peak readings go through
 * one clipped peak search and one floored decibel conversion, and the spectrum refines the loudest
 * bin of each band with a parabola before that same conversion.
 */
#include "analyzers/VhChecksMaths.h"

#include "analyzers/VhFractionalDelay.h"
#include "signal/VhFft.h"
#include "signal/VhKWeighting.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
constexpr int correlationSize = 131072;
// Half the transform less one: negative lags wrap into the upper half of the circular result, so
// the search stops short of them while the right-hand neighbour, 65536 at most, stays readable.
constexpr int largestLag = 65535;
constexpr int spectrumSize = 65536;
constexpr int spectrumBands = 512;

/** One biquad run in direct form I from a zero state. */
void biquad (std::vector<double>& x, double b0, double b1, double b2, double a1, double a2)
{
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (auto& v : x)
    {
        const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
}

double peakOver (const std::vector<double>& signal, int64_t from, int64_t to)
{
    const auto begin = std::max<int64_t> (0, from);
    const auto end = std::min<int64_t> (to, (int64_t) signal.size());
    double peak = 0.0;
    // A NaN sample never becomes the peak, because std::max keeps its first argument when the
    // comparison fails; an empty range leaves 0.
    for (auto i = begin; i < end; ++i)
        peak = std::max (peak, std::abs (signal[(size_t) i]));
    return peak;
}
} // namespace

double levelDbFromAmplitude (double amplitude)
{
    return 20.0 * std::log10 (std::max (1.0e-12, amplitude));
}

double crossCorrelationPeak (const std::vector<double>& a, const std::vector<double>& b)
{
    const auto z = circularCorrelation (zeroPaddedHalfSpectrum (a, correlationSize),
                                        zeroPaddedHalfSpectrum (b, correlationSize), correlationSize);

    int best = 0;
    // Magnitudes are compared, so a polarity-inverted match counts too, and the strict comparison
    // keeps the shortest lag on a tie.
    for (int i = 1; i <= largestLag; ++i)
        if (std::abs (z[(size_t) i]) > std::abs (z[(size_t) best]))
            best = i;

    if (best < 1)
        return 0.0;

    const double p = std::abs (z[(size_t) best - 1]);
    const double q = std::abs (z[(size_t) best]);
    const double u = std::abs (z[(size_t) best + 1]);
    const double den = p - 2.0 * q + u;
    // Vertex of the parabola through the three points: 0.5, 1.0 and 0.7 give 0.5 x -0.2 / -0.8 =
    // 0.125 of a sample past best.
    const double offset = std::abs (den) > 1.0e-12 ? std::clamp (0.5 * (p - u) / den, -0.5, 0.5) : 0.0;
    return (double) best + offset;
}

// Prefix sums make each mean one subtraction whatever r is: with r = 2, output 0 is (prefix[3] -
// prefix[0]) / 3. r must not be negative, and a non-finite sample would spoil the means after it.
std::vector<double> movingAverage (const std::vector<double>& signal, int r)
{
    const auto n = (int64_t) signal.size();
    std::vector<double> prefix ((size_t) n + 1, 0.0);
    for (int64_t m = 0; m < n; ++m)
        prefix[(size_t) m + 1] = prefix[(size_t) m] + signal[(size_t) m];

    std::vector<double> out ((size_t) n);
    for (int64_t j = 0; j < n; ++j)
    {
        const auto lo = std::max<int64_t> (0, j - r);
        const auto hi = std::min<int64_t> (n - 1, j + r);
        out[(size_t) j] = (prefix[(size_t) hi + 1] - prefix[(size_t) lo]) / (double) (hi - lo + 1);
    }
    return out;
}

double ratioDb (double num, double den)
{
    if (den <= 1.0e-30)
        return vhNotMeasured;
    if (num <= den * 1.0e-30)
        return -300.0;
    return 10.0 * std::log10 (num / den);
}

double interpolatedPeakMagnitude (const std::vector<double>& m, int k)
{
    if (k < 1 || k + 1 >= (int) m.size())
        return m[(size_t) k];

    const double a = 20.0 * std::log10 (std::max (1.0e-15, m[(size_t) k - 1]));
    const double d = 20.0 * std::log10 (std::max (1.0e-15, m[(size_t) k]));
    const double f = 20.0 * std::log10 (std::max (1.0e-15, m[(size_t) k + 1]));
    if (a > d || d < f)
        return m[(size_t) k];

    const double g = a - 2.0 * d + f;
    // A flat top has no vertex, and dividing by its near-zero curvature would be meaningless.
    if (g > -1.0e-12)
        return m[(size_t) k];

    // Neighbours at -6 and -3 dB around a 0 dB bin give g = -9 and h = 1/6 of a bin, which raises
    // the height by 0.125 dB.
    const double h = std::clamp (0.5 * (a - f) / g, -0.5, 0.5);
    return std::pow (10.0, (d - 0.25 * (a - f) * h) / 20.0);
}

double kWeightedLoudness (const std::vector<double>& signal, double sampleRate, int64_t start, int64_t end)
{
    VhKWeightingFilter k;
    kWeightingCoefficients (k, sampleRate);
    std::vector<double> weighted = signal;
    // Filtering comes before the window is cut, so at start the filters already carry the history
    // of the samples ahead of it.
    biquad (weighted, k.shelfB0, k.shelfB1, k.shelfB2, k.shelfA1, k.shelfA2);
    biquad (weighted, k.highPassB0, k.highPassB1, k.highPassB2, k.highPassA1, k.highPassA2);

    start = std::max<int64_t> (0, start);
    end = std::min<int64_t> (end, (int64_t) weighted.size());
    if (end <= start)
        return vhNotMeasured;

    double sum = 0.0;
    for (auto i = start; i < end; ++i)
        sum += weighted[(size_t) i] * weighted[(size_t) i];
    if (sum <= 0.0)
        return vhNotMeasured;

    // A weighted mean square of 0.01 is doubled to 0.02 for the two channels: -16.99 - 0.691 =
    // -17.68 LUFS.
    return 10.0 * std::log10 (2.0 * sum / (double) (end - start)) - 0.691;
}

double samplePeakDb (const std::vector<double>& signal, int64_t from, int64_t to)
{
    return levelDbFromAmplitude (peakOver (signal, from, to));
}

double truePeakDb (const std::vector<double>& signal, int64_t from, int64_t to)
{
    double peak = peakOver (signal, from, to);
    for (double offset : { 0.25, 0.5, 0.75 })
        peak = std::max (peak, peakOver (fractionalDelay (signal, offset), from, to));
    return levelDbFromAmplitude (peak);
}

void noiseSpectrum (const std::vector<double>& window, double sampleRate, std::vector<float>& hz,
                    std::vector<float>& db)
{
    std::vector<double> x ((size_t) spectrumSize, 0.0);
    for (int i = 0; i < spectrumSize && i < (int) window.size(); ++i)
        x[(size_t) i] = window[(size_t) i]
                      * (1.0 - std::cos (2.0 * M_PI * i / (spectrumSize - 1))) / 2.0;
    const auto magnitudes = magnitudeSpectrum (x);

    const double lo = std::log10 (20.0);
    const double hi = std::log10 (sampleRate / 2.0);
    // A full-scale sine at a bin centre sums to 65536 / 2, and the Hann window's mean of 0.5
    // halves that to 16384, or 2 to the power 14.
    const double scale = std::pow (2.0, -14.0);

    int band = -1, kept = 0;
    auto emit = [&]
    {
        hz.push_back ((float) (kept * sampleRate / spectrumSize));
        db.push_back ((float) levelDbFromAmplitude (interpolatedPeakMagnitude (magnitudes, kept) * scale));
    };

    for (int k = 1; k <= spectrumSize / 2; ++k)
    {
        const double f = k * sampleRate / spectrumSize;
        if (f < 20.0)
            continue;

        // Half the sample rate gives 512, a band of its own. At 48 kHz the lowest bands are
        // narrower than the 0.73 Hz bins, so some get no point.
        const int b = (int) ((std::log10 (f) - lo) / (hi - lo) * spectrumBands);
        if (b != band)
        {
            if (band >= 0)
                emit();
            band = b;
            kept = k;
        }
        else if (magnitudes[(size_t) k] > magnitudes[(size_t) kept])
        {
            kept = k;
        }
    }
    // A band is written out when the next one begins, so the last is still open here.
    if (band >= 0)
        emit();
}

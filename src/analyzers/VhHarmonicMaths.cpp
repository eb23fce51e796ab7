#include "analyzers/VhHarmonicMaths.h"

#include "signal/VhFft.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include <numbers>

int coherentBin (double frequency, int fftSize, double sampleRate)
{
    auto k = (long long) std::llround ((double) fftSize * frequency / sampleRate);
    if (k % 2 == 0)
        ++k;
    if (k < 1)
        return 1;
    return (int) std::min<long long> (fftSize / 2 - 1, k);
}

int harmonicTolerance (int toneBin)
{
    const auto t = (int) std::lround (0.02 * toneBin);
    return t < 4 ? 3 : t;
}

bool isNearHarmonic (int bin, int toneBin, int tolerance)
{
    auto m = (long long) std::llround ((double) bin / (double) toneBin);
    if (m < 2)
        m = 1;
    return std::llabs ((long long) bin - (long long) toneBin * m) <= tolerance;
}

VhHarmonicSummary harmonicSummary (const std::vector<double>& x, int k)
{
    VhHarmonicSummary s;
    const int n = (int) x.size();
    if (k <= 0 || k >= n)
        return s;

    std::vector<bool> marked ((size_t) n, false);
    marked[0] = true;
    marked[(size_t) k] = true;
    for (long long h = 2; h * k < n; ++h)
    {
        marked[(size_t) (h * k)] = true;
        s.harmonicPower += x[(size_t) (h * k)] * x[(size_t) (h * k)];
        ++s.harmonicCount;
    }
    s.fundamental = x[(size_t) k];

    const int t = harmonicTolerance (k);
    std::vector<double> candidates;
    candidates.reserve ((size_t) n);
    for (int i = 1; i < n; ++i)
    {
        if (i != k)
            s.otherPower += x[(size_t) i] * x[(size_t) i];
        if (! marked[(size_t) i] && ! isNearHarmonic (i, k, t))
        {
            if (x[(size_t) i] > s.worstSpur)
            {
                s.worstSpur = x[(size_t) i];
                s.worstSpurBin = i;
            }
            candidates.push_back (x[(size_t) i]);
        }
    }

    s.floorBins = (int) candidates.size();
    if (s.floorBins > 0)
    {
        auto middle = candidates.begin() + s.floorBins / 2;
        std::nth_element (candidates.begin(), middle, candidates.end());
        s.floorMedian = *middle;
    }
    return s;
}

std::vector<double> toneSpectrum (const std::vector<double>& samples, int start, int fftSize)
{
    std::vector<double> window (samples.begin() + start, samples.begin() + start + fftSize);
    auto x = magnitudeSpectrum (window);
    x.front() *= 0.5;
    x.back() *= 0.5;
    return x;
}

VhWindowChange windowStability (const std::vector<double>& output, int a, int b, int fftSize, int k)
{
    struct Reading { double fundamental, thdnDb; };
    const auto read = [&] (int start)
    {
        const auto x = toneSpectrum (output, start, fftSize);
        const double f = std::max (1e-12, x[(size_t) k]);
        double other = 0.0;
        for (size_t j = 1; j < x.size(); ++j)
            if ((int) j != k)
                other += x[j] * x[j];
        return Reading { f, 10.0 * std::log10 (std::max (1e-24, other) / (f * f)) };
    };
    const auto first = read (a);
    const auto second = read (b);
    return { std::abs (20.0 * std::log10 (second.fundamental / first.fundamental)),
             std::abs (second.thdnDb - first.thdnDb) };
}

bool isSteady (const VhWindowChange& change)
{
    return change.levelDb <= 0.25 && change.thdnDb <= 3.0;
}

VhOtherChannelThd otherChannelThd (const std::vector<double>& other, int k, int fftSize, double mainFundamental)
{
    if ((int) other.size() < fftSize)
        return {};
    const auto x = toneSpectrum (other, 0, fftSize);
    const double b = std::max (1e-12, x[(size_t) k]);
    const auto s = harmonicSummary (x, k);
    VhOtherChannelThd result;
    if (s.harmonicCount >= 1)
        result.thdDb = 10.0 * std::log10 (std::max (1e-24, s.harmonicPower) / (b * b));
    result.levelDiffDb = std::abs (20.0 * std::log10 (b / std::max (1e-12, mainFundamental)));
    return result;
}

double truePeakOversampled (const std::vector<double>& x)
{
    constexpr double pi = std::numbers::pi;
    constexpr int factor = 8;
    constexpr int halfTaps = 384;
    const int n = (int) x.size();
    if (n <= 96)
        return 0.0;

    // h[i] for i = -384 .. 384: raised-cosine window times sinc(i / 8).
    std::vector<double> h (2 * halfTaps + 1);
    for (int i = -halfTaps; i <= halfTaps; ++i)
    {
        const double u = (double) i / factor;
        const double sinc = i == 0 ? 1.0 : std::sin (pi * u) / (pi * u);
        h[(size_t) (i + halfTaps)] = 0.5 * (1.0 + std::cos (pi * i / (halfTaps + 1))) * sinc;
    }

    double peak = 0.0;
    const long long lastPosition = (long long) factor * n - (halfTaps + 1);
    for (long long j = halfTaps; j <= lastPosition; ++j)
    {
        // Samples m with |j - 8m| <= 384.
        const long long mFirst = std::max (0LL, (j - halfTaps + factor - 1) / factor);
        const long long mLast = std::min ((long long) n - 1, (j + halfTaps) / factor);
        double y = 0.0;
        for (long long m = mFirst; m <= mLast; ++m)
            y += x[(size_t) m] * h[(size_t) (j - factor * m + halfTaps)];
        peak = std::max (peak, std::abs (y));
    }
    return peak;
}

std::function<double (juce::int64)> makeBinSine (double amplitude, int toneBin, int fftSize)
{
    auto table = std::make_shared<std::vector<double>> ((size_t) fftSize);
    for (int i = 0; i < fftSize; ++i)
        (*table)[(size_t) i] = amplitude * std::sin (2.0 * std::numbers::pi * i / fftSize);
    const auto k = (juce::int64) toneBin;
    const auto n = (juce::int64) fftSize;
    return [table, k, n] (juce::int64 index) { return (*table)[(size_t) ((k * index) % n)]; };
}

/*
 * Measures levels, averages and high-passes sample buffers, and formats the short texts used in
 * stage messages. The functions are independent of each other and keep no state between calls.
 * Sums run in double precision so that long float buffers do not lose small contributions.
 */
#include "analyzers/VhStressLevels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double rmsOfFirst (const std::vector<float>& samples, size_t n)
{
    n = std::min (n, samples.size());
    if (n == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += (double) samples[i] * (double) samples[i];
    return std::sqrt (sum / (double) n);
}

double rmsOf (const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : values)
        sum += v * v;
    return std::sqrt (sum / (double) values.size());
}

double rmsOfDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.empty())
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const double d = a[i] - (i < b.size() ? b[i] : 0.0);
        sum += d * d;
    }
    return std::sqrt (sum / (double) a.size());
}

std::vector<double> averagePeriod (const std::vector<float>& samples, int end, int length)
{
    constexpr int period = 512;
    // A length under 512 still averages one period; 2048 gives four.
    const int periods = std::max (1, length / period);
    std::vector<double> bins (period, 0.0);
    end = std::min (end, (int) samples.size());
    // With end 5000 and four periods this covers samples 2952 to 4999, starting in bin 392. The
    // divisor stays at four even when the start is cut off at 0, so bins then come out smaller.
    for (int i = std::max (0, end - periods * period); i < end; ++i)
        bins[(size_t) (i % period)] += (double) samples[(size_t) i] / periods;
    return bins;
}

std::vector<float> highPass4 (const std::vector<float>& samples, double rate, double cutoff)
{
    // Bilinear transform with the cutoff prewarped; cutoff must lie below rate / 2, where the
    // tangent diverges. At a quarter of the rate k is 1, b0 about 0.293 and a1 is 0.
    const double k = std::tan (std::numbers::pi * cutoff / rate);
    const double b0 = 1.0 / (1.0 + std::numbers::sqrt2 * k + k * k);
    const double b1 = -2.0 * b0, b2 = b0;
    const double a1 = 2.0 * (k * k - 1.0) * b0;
    const double a2 = (1.0 - std::numbers::sqrt2 * k + k * k) * b0;

    struct Section { double x1 = 0, x2 = 0, y1 = 0, y2 = 0; };
    // Both sections share the coefficients but need their own history, since the second filters
    // the first one's output.
    Section sections[2];
    std::vector<float> out (samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        double v = samples[i];
        for (auto& s : sections)
        {
            const double y = b0 * v + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2;
            s.x2 = s.x1; s.x1 = v;
            s.y2 = s.y1; s.y1 = y;
            v = y;
        }
        out[i] = (float) v;
    }
    return out;
}

juce::String formatKhz (double rate)
{
    // Works in tenths of a kilohertz: 44100 gives 441 and "44.1 kHz", while 22050 gives 220.5,
    // rounded to 220, and "22 kHz".
    const auto tenths = (long long) std::nearbyint (rate / 100.0); // ties to even in the default rounding mode
    juce::String text (tenths / 10);
    if (tenths % 10 != 0)
        text << "." << (int) (tenths % 10);
    return text + " kHz";
}

juce::String countText (int i, int n)
{
    return " (" + juce::String (i) + " of " + juce::String (n) + ")";
}

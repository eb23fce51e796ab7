/*
 * Turns stretches of signal into power per frequency bin and reads band levels from the result.
 * The averaging function builds one window, steps it along the signal and sums the power of each
 * frame, which the frame function gets from the real-input transform. Both band readings take a
 * finished spectrum and start no lower than bin 1, so a constant offset in bin 0 is not counted.
 */
#include "signal/VhAveragedSpectrum.h"

#include "signal/VhFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr int averagedSize = 8192;
// A quarter of the frame, so neighbouring frames share three quarters of their samples.
constexpr int averagedHop = 2048;
} // namespace

std::vector<double> hannWindow (int n)
{
    std::vector<double> window ((size_t) std::max (0, n));
    for (int i = 0; i < n; ++i)
        window[(size_t) i] = 0.5 * (1.0 - std::cos (2.0 * std::numbers::pi * i / (n - 1)));
    return window;
}

std::vector<double> framePowerSpectrum (const std::vector<float>& signal, long long start, int n,
                                        const std::vector<double>& window)
{
    // The windowed frame and its half spectrum live in buffers this thread keeps: callers take
    // thousands of frames in a row, and a fresh buffer of this size is a fresh mapping from the
    // system each time. The frame is real, so the real-input transform gives its bins 0..n/2 at
    // half the work of a complex one.
    thread_local std::vector<double> frame;
    thread_local VhComplexSpectrum half;
    // Zeroed on each call because the loop below skips positions outside the signal, which would
    // otherwise keep the previous frame's samples.
    frame.assign ((size_t) std::max (0, n), 0.0);
    const auto size = (long long) signal.size();
    for (int i = 0; i < n; ++i)
    {
        const long long at = start + i;
        if (at >= 0 && at < size)
            frame[(size_t) i] = signal[(size_t) at] * window[(size_t) i];
    }
    realHalfSpectrum (frame.data(), frame.size(), n, half);

    std::vector<double> power ((size_t) (n / 2 + 1));
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm (half[k]);
    return power;
}

std::vector<double> averagedPowerSpectrum (const std::vector<float>& signal, double sampleRate,
                                           double fromSeconds, double toSeconds)
{
    std::vector<double> sum (averagedSize / 2 + 1, 0.0);
    const auto start = std::max (0LL, (long long) (sampleRate * fromSeconds));
    const auto end = std::min ((long long) (sampleRate * toSeconds), (long long) signal.size());
    const auto window = hannWindow (averagedSize);

    int frames = 0;
    // One second at 48000 Hz from time 0 gives 20 frames, the last starting at sample 38912; the
    // remaining 896 samples are left out.
    for (long long at = start; at + averagedSize <= end; at += averagedHop, ++frames)
    {
        const auto power = framePowerSpectrum (signal, at, averagedSize, window);
        for (size_t k = 0; k < sum.size(); ++k)
            sum[k] += power[k];
    }

    if (frames > 0)
        for (auto& value : sum)
            value /= frames;
    return sum;
}

double bandPowerSum (const std::vector<double>& spectrum, double sampleRate, double fromHz, double toHz)
{
    if (spectrum.size() < 2)
        return 0.0;

    const auto lastBin = (long long) spectrum.size() - 1;
    const double binWidth = sampleRate / (2.0 * (double) lastBin);
    // With 4097 bins at 48000 Hz a bin is 5.859375 Hz wide, so 100 to 200 Hz sums bins 17 to 35.
    auto first = (long long) std::floor (fromHz / binWidth);
    if (first <= 0)
        first = 1;
    // std::clamp below needs its lower bound not above its upper one; a band wholly above the
    // spectrum therefore reads the last bin.
    first = std::min (first, lastBin);
    const auto last = std::clamp ((long long) std::ceil (toHz / binWidth), first, lastBin);

    double total = 0.0;
    for (auto k = first; k <= last; ++k)
        total += spectrum[(size_t) k];
    return total;
}

double triangularBandPower (const std::vector<double>& spectrum, double centreBin, double halfWidth)
{
    if (spectrum.empty())
        return 0.0;

    const double reach = std::max (1.5, halfWidth);
    const auto lastBin = (long long) spectrum.size() - 1;
    const auto first = std::max (1LL, (long long) std::floor (centreBin - reach));
    const auto last = std::min ((long long) std::ceil (centreBin + reach), lastBin);

    double weighted = 0.0, weights = 0.0;
    for (auto k = first; k <= last; ++k)
    {
        // For centreBin 10 and halfWidth 0.5, reach is 1.5 and bins 9, 10 and 11 weigh 0.5, 1 and
        // 0.5, while 8 and 12 drop out at 0.
        const double weight = 1.0 - std::abs ((double) k - centreBin) / (reach + 0.5);
        if (weight <= 0.0)
            continue;
        weighted += weight * spectrum[(size_t) k];
        weights += weight;
    }
    // Scales by halfWidth, not reach, so a narrow band still gets the power of its own width.
    return weights > 0.0 ? weighted / weights * 2.0 * halfWidth : 0.0;
}

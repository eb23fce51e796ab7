/*
 * Estimates how late an output runs behind its input by correlating one loud stretch of the input
 * with the output from the same position. VhLoudestWindow takes the input in order and keeps the
 * loudest candidate; its start() tells where the output samples must begin, and
 * correlateLoudestWindow then searches the lags. All of the input has to be added before the
 * window's start and samples are read. alignByCorrelation runs these steps on two signals held in
 * memory.
 */
#include "analyzers/VhMaterialAlignment.h"

#include "signal/VhFft.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t shortestSignal = 1024;
constexpr size_t longestWindow = 131072;

/** True when a lag outside the peak's own lobe (twice the distance at which the correlation first
    falls to half the peak, on either side) reaches 90 % of the peak: a repeating signal. */
bool correlationRepeats (const VhComplexSpectrum& correlation, size_t peak, size_t last, double peakMagnitude)
{
    // The width grows while either side is still above half the peak, so a lopsided peak is
    // measured by its wider side. With the peak at lag 100 and both sides down at a distance of 3,
    // the lobe is 6 and lags 95 to 105 are left out of the search.
    size_t halfWidth = 1;
    while (halfWidth <= last
           && ((peak + halfWidth <= last && std::abs (correlation[peak + halfWidth]) > 0.5 * peakMagnitude)
               || (peak >= halfWidth && std::abs (correlation[peak - halfWidth]) > 0.5 * peakMagnitude)))
        ++halfWidth;
    const size_t lobe = 2 * halfWidth;
    // The lobe is added to k because peak - lobe would wrap round in unsigned arithmetic for a
    // peak near lag 0.
    for (size_t k = 0; k <= last; ++k)
        if ((k + lobe <= peak || k >= peak + lobe) && std::abs (correlation[k]) >= 0.9 * peakMagnitude)
            return true;
    return false;
}

size_t powerOfTwoAtLeast (size_t n)
{
    size_t p = 1;
    while (p < n)
        p *= 2;
    return p;
}
} // namespace

// window must stay declared ahead of step, recent and best, which are initialised from it. Two
// signals of 480000 samples give a window of 131072 and a step of 16384; the step is at least 1 so
// that candidates advance even for tiny windows.
VhLoudestWindow::VhLoudestWindow (std::size_t inputLength, std::size_t outputLength)
    : length (inputLength),
      window (std::min (std::min (inputLength, outputLength) / 2, longestWindow)),
      step (std::max<std::size_t> (1, window / 8)),
      recent (window),
      best (window)
{
}

void VhLoudestWindow::add (const float* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count && window > 0; ++i)
    {
        recent[added % window] = samples[i];
        ++added;
        // A window is judged once its last sample is in: windows stepped by an eighth of the
        // window, on every 16th sample, the first of the loudest kept.
        if (added == nextCandidate + window && nextCandidate + window <= length)
        {
            // At this moment the ring holds exactly the candidate's samples; the next sample would
            // overwrite its first one.
            judge (nextCandidate);
            nextCandidate += step;
        }
    }
}

void VhLoudestWindow::judge (std::size_t candidate)
{
    double energy = 0.0;
    for (std::size_t i = candidate; i < candidate + window; i += 16)
    {
        const double x = recent[i % window];
        energy += x * x;
    }
    // bestEnergy starts at -1, so the first window judged is kept even when it is silent.
    if (energy <= bestEnergy)
        return;
    bestEnergy = energy;
    bestStart = candidate;
    // Copies the ring out in time order: with a window of 1024 and candidate 128, best[0] comes
    // from recent[128] and best[896] from recent[0].
    for (std::size_t i = 0; i < window; ++i)
        best[i] = recent[(candidate + i) % window];
}

VhCorrelationLag alignByCorrelation (const std::vector<float>& input, const std::vector<float>& output, int maxLag)
{
    VhLoudestWindow window (input.size(), output.size());
    window.add (input.data(), input.size());
    // The loudest window can start past the end of a shorter output, and subspan needs an offset
    // within the span.
    const auto from = std::min (window.start(), output.size());
    return correlateLoudestWindow (window, std::span (output).subspan (from), output.size(), maxLag);
}

VhCorrelationLag correlateLoudestWindow (const VhLoudestWindow& loudest, std::span<const float> outputFromStart,
                                         std::size_t outputLength, int maxLag)
{
    if (loudest.inputLength() < shortestSignal || outputLength < shortestSignal)
        return {};

    const size_t maximum = (size_t) std::max (0, maxLag);
    const auto& windowSamples = loudest.samples();
    const size_t window = windowSamples.size();
    // The zero padding keeps the circular correlation from wrapping into the lags searched. A
    // window of 131072 with maxLag 4800 gives 524288 points.
    const size_t n = 2 * powerOfTwoAtLeast (window + maximum + 2);

    VhComplexSpectrum x (n), y (n);
    for (size_t i = 0; i < window; ++i)
        x[i] = windowSamples[i];
    for (size_t i = 0; i < window + maximum && i < outputFromStart.size(); ++i)
        y[i] = outputFromStart[i];

    fftInPlace (x);
    fftInPlace (y);
    for (size_t k = 0; k < n; ++k)
        x[k] *= std::conj (y[k]);
    // A second forward transform turns element k into the sum over i of x[i] y[i + k].
    fftInPlace (x);

    const size_t last = std::min (n - 1, maximum);
    size_t peak = 0;
    double peakMagnitude = -1.0, total = 0.0;
    for (size_t k = 0; k <= last; ++k)
    {
        const double m = std::abs (x[k]);
        total += m;
        if (m > peakMagnitude)
        {
            peakMagnitude = m;
            peak = k;
        }
    }

    const double mean = total / (double) (last + 1);
    VhCorrelationLag result;
    result.ratio = mean > 1.0e-20 ? peakMagnitude / mean : 0.0;
    result.lag = (double) peak;
    result.periodic = peakMagnitude > 0.0 && correlationRepeats (x, peak, last, peakMagnitude);

    // The parabola needs a neighbour on both sides, so a peak at lag 0 stays whole. Magnitudes
    // 0.6, 1.0 and 0.8 move the lag by +0.17. The right neighbour may lie past the last lag
    // searched and be higher than the peak, in which case the lag is left unrefined.
    if (peak > 0 && peak + 1 < n)
    {
        const double a = std::abs (x[peak - 1]), b = peakMagnitude, c = std::abs (x[peak + 1]);
        const double d = a - 2.0 * b + c;
        if (std::abs (d) > 1.0e-12 && a <= b && b >= c)
            result.lag += std::clamp ((a - c) * 0.5 / d, -0.5, 0.5);
    }
    return result;
}

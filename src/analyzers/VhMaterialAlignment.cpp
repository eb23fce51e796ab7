#include "analyzers/VhMaterialAlignment.h"

#include "signal/VhFft.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t shortestSignal = 1024;
constexpr size_t longestWindow = 131072;

/** Start of the loudest window of the input, judged on every 16th sample of candidates stepped
    by an eighth of the window. */
size_t loudestWindowStart (const std::vector<float>& input, size_t window)
{
    if (input.size() <= window)
        return 0;

    const size_t step = std::max<size_t> (1, window / 8);
    size_t best = 0;
    double bestEnergy = -1.0;
    for (size_t start = 0; start + window <= input.size(); start += step)
    {
        double energy = 0.0;
        for (size_t i = start; i < start + window; i += 16)
            energy += (double) input[i] * input[i];
        if (energy > bestEnergy)
        {
            bestEnergy = energy;
            best = start;
        }
    }
    return best;
}

/** True when a lag outside the peak's own lobe (twice the distance at which the correlation first
    falls to half the peak, on either side) reaches 90 % of the peak: a repeating signal. */
bool correlationRepeats (const VhComplexSpectrum& correlation, size_t peak, size_t last, double peakMagnitude)
{
    size_t halfWidth = 1;
    while (halfWidth <= last
           && ((peak + halfWidth <= last && std::abs (correlation[peak + halfWidth]) > 0.5 * peakMagnitude)
               || (peak >= halfWidth && std::abs (correlation[peak - halfWidth]) > 0.5 * peakMagnitude)))
        ++halfWidth;
    const size_t lobe = 2 * halfWidth;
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

VhCorrelationLag alignByCorrelation (const std::vector<float>& input, const std::vector<float>& output, int maxLag)
{
    if (input.size() < shortestSignal || output.size() < shortestSignal)
        return {};

    const size_t maximum = (size_t) std::max (0, maxLag);
    const size_t window = std::min (std::min (input.size(), output.size()) / 2, longestWindow);
    const size_t start = loudestWindowStart (input, window);
    const size_t n = 2 * powerOfTwoAtLeast (window + maximum + 2);

    VhComplexSpectrum x (n), y (n);
    for (size_t i = 0; i < window; ++i)
        x[i] = input[start + i];
    for (size_t i = 0; i < window + maximum && start + i < output.size(); ++i)
        y[i] = output[start + i];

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

    if (peak > 0 && peak + 1 < n)
    {
        const double a = std::abs (x[peak - 1]), b = peakMagnitude, c = std::abs (x[peak + 1]);
        const double d = a - 2.0 * b + c;
        if (std::abs (d) > 1.0e-12 && a <= b && b >= c)
            result.lag += std::clamp ((a - c) * 0.5 / d, -0.5, 0.5);
    }
    return result;
}

#include "charts/VhChartPoints.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace
{
bool maskedOut (int bin, const VhHarmonicMask& mask)
{
    if (! mask.enabled || mask.spacing <= 0.0)
        return false;
    const double harmonic = std::max (1.0, std::round (bin / mask.spacing));
    return std::abs (bin - harmonic * mask.spacing) <= mask.tolerance;
}

// The first bin of [lower, upper] that no harmonic mask removes and that no later bin beats; a NaN
// bin is never taken, so a broken bin cannot become a chart point. -1 when no bin qualifies.
int loudestUnmaskedBin (const std::vector<float>& dbPerBin, int lower, int upper, const VhHarmonicMask& mask)
{
    int best = -1;
    for (int bin = lower; bin <= upper; ++bin)
    {
        const float value = dbPerBin[(size_t) bin];
        if (! std::isnan (value) && ! maskedOut (bin, mask) && (best < 0 || value > dbPerBin[(size_t) best]))
            best = bin;
    }
    return best;
}

// The same choice without a mask, run on every live tick over the whole spectrum: the loudest value
// is found with the vector unit first, then its first bin. A window holding a NaN takes the
// bin-by-bin rule, which the vector maximum does not follow.
int loudestBin (const std::vector<float>& dbPerBin, int lower, int upper)
{
    const float* first = dbPerBin.data() + lower;
    const float* last = dbPerBin.data() + upper + 1;
    if (std::isnan (*first))
        return loudestUnmaskedBin (dbPerBin, lower, upper, {});
    const float loudest = juce::FloatVectorOperations::findMaximum (first, (int) (last - first));
    const float* found = std::find (first, last, loudest);
    if (found == last)
        return loudestUnmaskedBin (dbPerBin, lower, upper, {});
    return (int) (found - dbPerBin.data());
}
} // namespace

std::vector<std::pair<double, double>> logResample1400 (const std::vector<float>& dbPerBin, double binWidth,
                                                        double startHz, double endHz, const VhHarmonicMask& mask)
{
    constexpr int pointCount = 1400;
    std::vector<std::pair<double, double>> points;
    const int size = (int) dbPerBin.size();
    if (size < 4 || ! (binWidth > 0.0) || ! (startHz < endHz))
        return points;

    const double ratio = std::pow (endHz / startHz, 1.0 / (pointCount - 1));
    const double halfStep = std::sqrt (ratio);
    int previousBin = -1;
    for (int k = 0; k < pointCount; ++k)
    {
        const double f = startHz * std::pow (ratio, k);
        const int centre = (int) std::lround (f / binWidth);
        const int lower = std::clamp (std::min ((int) std::floor (f / halfStep / binWidth), centre - 2), 1, size - 1);
        const int upper = std::clamp (std::max ((int) std::ceil (f * halfStep / binWidth), centre + 2), 1, size - 1);
        const int best = mask.enabled ? loudestUnmaskedBin (dbPerBin, lower, upper, mask)
                                      : loudestBin (dbPerBin, lower, upper);
        if (best < 0 || best == previousBin)
            continue;
        points.emplace_back (best * binWidth, (double) dbPerBin[(size_t) best]);
        previousBin = best;
    }
    return points;
}

std::vector<VhChartTick> makeKiloTicks (double maximum)
{
    const double step = maximum > 30000.0 ? 5000.0 : 2000.0;
    std::vector<VhChartTick> ticks;
    for (double value = 0.0; value <= maximum + 1.0; value += step)
        ticks.push_back ({ value, value == 0.0 ? juce::String ("0") : juce::String ((int) (value / 1000.0)) + "k" });
    return ticks;
}

double ceilToTen (float x)
{
    return std::ceil (x / 10.0) * 10.0;
}

std::pair<double, juce::String> makeLabelledValue (double value, const juce::String& label)
{
    return { value, label };
}

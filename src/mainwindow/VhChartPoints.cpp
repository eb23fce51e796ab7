/*
 * Turns measured data into what a chart draws: a spectrum reduced to points evenly spaced on a
 * logarithmic axis, axis ticks in kilohertz, and rounded or labelled values. The functions are
 * free of shared state.
 */
#include "mainwindow/VhChartPoints.h"

#include <cmath>

namespace
{
// Tells whether a bin lies within the tolerance of a multiple of the spacing. With spacing 100 and
// tolerance 2, bin 199 rounds to harmonic 2, is 1 away from 200 and is masked. The harmonic is at
// least 1, so low bins are compared with the fundamental and not with zero.
bool maskedOut (int bin, const VhHarmonicMask& mask)
{
    if (! mask.enabled || mask.spacing <= 0.0)
        return false;
    const double harmonic = std::max (1.0, std::round (bin / mask.spacing));
    return std::abs (bin - harmonic * mask.spacing) <= mask.tolerance;
}
} // namespace

std::vector<std::pair<double, double>> logResample1400 (const std::vector<float>& dbPerBin, double binWidth,
                                                        double startHz, double endHz, const VhHarmonicMask& mask)
{
    constexpr int pointCount = 1400;
    std::vector<std::pair<double, double>> points;
    const int size = (int) dbPerBin.size();
    // Written as a negated comparison so that a NaN width or frequency is turned away too.
    if (size < 4 || ! (binWidth > 0.0) || ! (startHz < endHz))
        return points;

    // 1400 points have 1399 steps between them, so the last point lands on endHz.
    const double ratio = std::pow (endHz / startHz, 1.0 / (pointCount - 1));
    const double halfStep = std::sqrt (ratio);
    int previousBin = -1;
    for (int k = 0; k < pointCount; ++k)
    {
        const double f = startHz * std::pow (ratio, k);
        const int centre = (int) std::lround (f / binWidth);
        // Each point searches half a step to either side but at least two bins, so low frequencies
        // still find a peak. Bin 0 is left out.
        const int lower = std::clamp (std::min ((int) std::floor (f / halfStep / binWidth), centre - 2), 1, size - 1);
        const int upper = std::clamp (std::max ((int) std::ceil (f * halfStep / binWidth), centre + 2), 1, size - 1);
        int best = -1;
        for (int bin = lower; bin <= upper; ++bin)
            if (! maskedOut (bin, mask) && (best < 0 || dbPerBin[(size_t) bin] > dbPerBin[(size_t) best]))
                best = bin;
        // At low frequencies neighbouring points often find the same peak; it is added once, so
        // the result can hold fewer than 1400 points.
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
    // The extra 1.0 keeps the last tick despite rounding: a maximum of 20000 gives 0, 2k and so on
    // up to 20k.
    for (double value = 0.0; value <= maximum + 1.0; value += step)
        ticks.push_back ({ value, value == 0.0 ? juce::String ("0") : juce::String ((int) (value / 1000.0)) + "k" });
    return ticks;
}

// Rounds up to a multiple of ten: 41.2 becomes 50, 40 stays 40 and -13 becomes -10.
double ceilToTen (float x)
{
    return std::ceil (x / 10.0) * 10.0;
}

std::pair<double, juce::String> makeLabelledValue (double value, const juce::String& label)
{
    return { value, label };
}

/*
 * Maps values to pixels by way of a fraction of the axis, and back again. Both directions take
 * their limits from mappingRange, which repairs unusable ones, so a pixel turned into a value uses
 * the same scale as the drawing. On a log axis the fraction is linear in the base-10 logarithm.
 */
#include "charts/VhChartMapping.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double logFloor = 1e-9;

double toUnits (double value, bool log)
{
    return log ? std::log10 (std::max (value, logFloor)) : value;
}

double fromUnits (double units, bool log)
{
    return log ? std::pow (10.0, units) : units;
}
} // namespace

juce::Range<double> mappingRange (const VhChartAxis& axis)
{
    auto lo = toUnits (axis.min, axis.log);
    auto hi = toUnits (axis.max, axis.log);
    // The lower limit is settled first because the upper one is then derived from it.
    if (! std::isfinite (lo))
        lo = std::isfinite (hi) ? hi - 1.0 : 0.0;
    if (! std::isfinite (hi))
        hi = lo + 1.0;
    // A range that is empty or reversed becomes a small one that starts at the minimum.
    const auto smallest = std::max (1e-9, std::abs (lo) * 1e-9);
    // Limits of 5 and 5 on a linear axis become 5 to 5.000005. The width grows with the size of
    // the minimum, so that it is not lost in rounding.
    if (! (hi - lo >= smallest))
        hi = lo + std::max (smallest, 1e-6 * std::max (1.0, std::abs (lo)));
    return { lo, hi };
}

double axisFraction (double value, const VhChartAxis& axis)
{
    const auto range = mappingRange (axis);
    if (axis.log && std::isfinite (value))
        value = std::max (value, logFloor);
    return (toUnits (value, axis.log) - range.getStart()) / range.getLength();
}

float xToPixel (double x, const VhChartAxis& axis, juce::Rectangle<float> plot)
{
    return static_cast<float> (plot.getX() + axisFraction (x, axis) * plot.getWidth());
}

float yToPixel (double y, const VhChartAxis& axis, juce::Rectangle<float> plot)
{
    // Pixels count downwards, so the fraction is taken from the bottom: 0.25 of a plot 100 high
    // with its bottom at 200 gives 175.
    return static_cast<float> (plot.getBottom() - axisFraction (y, axis) * plot.getHeight());
}

double pixelToX (float pixel, const VhChartAxis& axis, juce::Rectangle<float> plot)
{
    const auto range = mappingRange (axis);
    // A plot without width reads as the axis minimum instead of dividing by zero. Halfway along a
    // log axis from 20 to 20000 the result is about 632.
    const auto f = plot.getWidth() > 0.0f ? std::clamp ((pixel - plot.getX()) / (double) plot.getWidth(), 0.0, 1.0) : 0.0;
    return fromUnits (range.getStart() + f * range.getLength(), axis.log);
}

double pixelToY (float pixel, const VhChartAxis& axis, juce::Rectangle<float> plot)
{
    const auto range = mappingRange (axis);
    const auto f = plot.getHeight() > 0.0f ? std::clamp ((plot.getBottom() - pixel) / (double) plot.getHeight(), 0.0, 1.0) : 0.0;
    return fromUnits (range.getStart() + f * range.getLength(), axis.log);
}

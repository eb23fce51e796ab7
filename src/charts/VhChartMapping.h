#pragma once

#include "charts/VhChartModel.h"

#include <juce_graphics/juce_graphics.h>

// Between axis values and pixels of a plot rectangle. An axis whose limits are out of order, equal,
// not finite or (on a log axis) not above zero is read as a small valid range, so no NaN or
// infinite coordinate comes out of a broken model.

/** The axis' limits in mapping units (log10 on a log axis, values raised to at least 1e-9),
    always finite with hi > lo. */
juce::Range<double> mappingRange (const VhChartAxis& axis);

/** Where a value lies between the axis' limits: 0 at min, 1 at max (not clamped; a non-finite
    value gives a non-finite fraction). */
double axisFraction (double value, const VhChartAxis& axis);

float xToPixel (double x, const VhChartAxis& axis, juce::Rectangle<float> plot);
float yToPixel (double y, const VhChartAxis& axis, juce::Rectangle<float> plot);

/** The inverses; the fraction is clamped to 0..1 first. */
double pixelToX (float pixel, const VhChartAxis& axis, juce::Rectangle<float> plot);
double pixelToY (float pixel, const VhChartAxis& axis, juce::Rectangle<float> plot);

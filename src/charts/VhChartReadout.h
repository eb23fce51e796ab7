#pragma once

#include "charts/VhChartModel.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The point a pointer readout picks: over the labelled traces and their finite points inside the
    plot (1 pixel of slack left and right), the lowest score |dy| x 0.35 + |dx| below 40; a later
    point wins only with a strictly lower score. */
struct VhReadoutPick
{
    int trace = -1;
    size_t point = 0;
    juce::Point<float> pixel;
};

std::optional<VhReadoutPick> nearestPoint (const VhChartModel& model, juce::Rectangle<float> plot, juce::Point<float> hover);

/** A value as the readout writes it: note names with cents on a "note" axis, Hz or kHz on an "Hz"
    axis, else two decimals under 10 (one from 10) and the title as the unit. */
juce::String formatAxisValue (double value, const VhChartAxis& axis);

#pragma once

#include "charts/VhChartModel.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** Bins to leave out of a resampled spectrum: those within tolerance bins of a multiple of the
    spacing (in bins). Applies only while enabled and the spacing is above 0. */
struct VhHarmonicMask
{
    bool enabled = false;
    double spacing = 0.0;
    double tolerance = 0.0;
};

/** A spectrum in dB per analysis bin as at most 1400 chart points (frequency, dB) on a log grid
    from startHz to endHz: each grid point takes the loudest bin around it, and a bin is never
    taken twice in a row. Empty for fewer than 4 values, a bin width not above 0 or start >= end. */
std::vector<std::pair<double, double>> logResample1400 (const std::vector<float>& dbPerBin, double binWidth,
                                                        double startHz, double endHz, const VhHarmonicMask& mask = {});

/** Axis ticks 0, 2k, 4k ... (5k steps above a maximum of 30000) up to the maximum + 1. */
std::vector<VhChartTick> makeKiloTicks (double maximum);

/** The next multiple of 10 at or above x. */
double ceilToTen (float x);

/** A value with its label, such as an intermodulation product's frequency and name. */
std::pair<double, juce::String> makeLabelledValue (double value, const juce::String& label);

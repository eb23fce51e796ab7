#pragma once

#include "signal/VhCurveResult.h"
#include "signal/VhResponseCurves.h"

// The fixed display grid of every response curve: 2048 points from 20 Hz to 0.495 x the sample
// rate, evenly spaced in log frequency, and the reading of a response onto it.

constexpr int responseGridPoints = 2048;

/** Frequency of grid point `index` (fractional indices give cell edges). */
double responseGridFrequency (double index, double sampleRate);

/** Grid points on each side for smoothing over the given fraction of an octave (at least 1). */
int smoothingHalfWidth (double octaveFraction, double sampleRate);

/** Power mean of a dB curve over i - halfWidth .. i + halfWidth (the points that exist), in dB. */
std::vector<float> smoothPowerDb (const std::vector<float>& curveDb, int halfWidth);

/** Fills the curve fields of the result (hz, db, shown, deg, cell extremes, gainAt1kDb,
    floorClampCount, res, unresolvedCount) from the curves; reads the result's floorDb and sample rate.
    The phase is referred to a pure delay of delaySamples. */
void analyseResponse (VhCurveResult& result, const VhResponseCurves& curves, int period,
                      double delaySamples, int smoothHalfWidth);

#pragma once

#include <vector>

/** A static compressor curve: gain below the threshold, threshold, ratio and the width of a
    quadratic soft knee centred on the threshold. */
struct VhCompressorFit
{
    double makeupDb = 0.0;
    double thresholdDb = 0.0;
    double ratio = 1.0;
    double kneeDb = 0.0;
};

/** Fits the curve to a staircase's input and output levels (dB, lowest step first, stepDb
    apart): makeup from the lowest step, ratio from the slope over the top 12 dB (or from where
    the gain starts to fall), threshold where that line meets the makeup line, and the knee from
    how far the steps fall below the hard-knee curve. A ratio of 1.05 or below is no compression
    in the measured range: the threshold is NaN and the knee 0. Fewer than two steps, or lists of
    different lengths, give the defaults. */
VhCompressorFit fitCompressorCurve (const std::vector<float>& inDb, const std::vector<float>& outDb, double stepDb);

/** Gain reduction in dB of the curve's gain computer for an input `overDb` above the threshold;
    none at a ratio of 1.05 or below. */
double compressorGainReductionDb (double overDb, double ratio, double kneeDb);

#pragma once

#include "signal/VhHalfSpectrum.h"

// A deconvolved transfer function turned into a cleaned, finely resolved spectrum: the impulse
// response of one period is aligned on its peak, judged (clear impulse, diffuse energy, noise),
// windowed around the response where that helps, and transformed at 8 times the resolution.
struct VhResponseCurves
{
    int paddedSize = 0;        // 8 x the period: length of the zero-padded impulse response
    int peakIndex = 0;         // 0..N-1: largest-magnitude sample of the period's impulse response
    double noiseRms = 0.0;     // RMS of the quietest 512-sample stretch
    bool diffuse = false;      // the energy is spread over the whole period
    bool clearImpulse = false; // the loudest stretch holds over 100 x the 10th-percentile energy
    VhComplexSpectrum rawSpectrum;      // paddedSize/2 + 1 bins, unwindowed
    VhComplexSpectrum windowedSpectrum; // the same with the time window and noise blend applied
};

/** Builds the curves from a transfer half spectrum of period/2 + 1 bins; the period is a power
    of two above 512. */
VhResponseCurves buildResponseCurves (const VhComplexSpectrum& transfer, int period);

#pragma once

#include "signal/VhFft.h"

#include <vector>

// The harmonic impulse responses of a synchronized sweep (see VhSynchronizedSweep): in the
// circular impulse response the response of order m lies ln(m) x L seconds before the linear one.

/** Samples in each harmonic response's window for N orders: a power of two that holds the
    spacing between orders N - 1 and N within two windows, 1024 for a spacing below 2048, and no
    more than the power of two that holds 16384 samples at 48 kHz scaled to the sample rate. */
int harmonicWindowLength (int orders, double eFoldSeconds, double sampleRate);

/** The spectra G_1 .. G_N (bins 0 .. w/2 of a w-point transform) of the harmonic responses cut
    from the circular impulse response: each window starts w/8 before its response's arrival,
    fades in over w/16 and out over w/8 samples, and its spectrum is turned so that the exact
    (fractional) arrival lands at time zero. */
std::vector<VhComplexSpectrum> harmonicSpectra (const std::vector<double>& impulse, int peakIndex, int orders,
                                                double eFoldSeconds, double sampleRate, int windowLength);

/** |half spectrum| at a frequency, interpolated linearly between the magnitudes of the two
    neighbouring bins; the bin position is clamped to the spectrum. */
double magnitudeAt (const VhComplexSpectrum& half, double binHz, double frequency);

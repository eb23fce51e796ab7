#pragma once

#include "signal/VhFft.h"

#include <span>

// Helpers for real signals held as half spectra: bins 0..N/2 of an N-point spectrum.

/** 20 log10 of a magnitude, floored at 1e-9 (-180 dB). */
double magnitudeDb (double magnitude);

/** The largest of least and the values, as std::max taken from least through the values in turn
    gives it (a value that is not a number never wins), but for the sign of a zero result: four
    running maxima, so that a long pass does not wait on each comparison before the next. */
double largestOf (std::span<const double> values, double least);

/** The largest std::abs of the bins (0 for none): the value that taking every bin's and keeping
    the largest gives, from the magnitudes of only the few bins that can hold it. */
double largestMagnitude (std::span<const std::complex<double>> bins);

/** Catmull-Rom interpolation of a half spectrum at a fractional bin, clamped to 0..fftSize/2. */
std::complex<double> interpolateBins (const VhComplexSpectrum& half, int fftSize, double bin);

/** The half spectrum's value at a frequency, interpolated between bins (Catmull-Rom). */
std::complex<double> interpolateSpectrum (const VhComplexSpectrum& half, int fftSize, double frequencyHz, double sampleRate);

/** Unwrapped phase in radians, referred to a pure delay of delaySamples, at the given bins alone
    (bins[i] at i): every bin 0..fftSize/2 is unwrapped in turn, but none is kept apart from those,
    so a reader of a few bins of a long spectrum keeps no vector of its length. Bins more than
    100 dB below the strongest repeat the previous phase. knownAngles, when given, holds the angles
    of bins already taken (NaN at the others), which are then not taken again; knownMagnitudes,
    when given, holds |half| at bins 0 .. fftSize/2, not taken again either, and knownLargest, when
    given with them, the largest of those at bins 1 .. fftSize/2 - 1 (largestOf them, least 0),
    which is then not looked for again. Without knownAngles, angleRoom, when given, is storage for
    the bins' angles as anglesOf takes them over stretches of 1024 bins from bin 0, which are then
    taken only where the unwrapping reads them (without it, each bin's own std::atan2). The bins
    are in ascending order (a bin may repeat), each at most fftSize/2. */
std::vector<double> unwrappedPhaseAt (const VhComplexSpectrum& half, int fftSize, double delaySamples,
                                      std::span<const size_t> bins, const std::vector<double>* knownAngles,
                                      const std::vector<double>* knownMagnitudes, const double* knownLargest = nullptr,
                                      std::vector<double>* angleRoom = nullptr);

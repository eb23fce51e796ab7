#pragma once

#include "signal/VhFft.h"

#include <vector>

// Turning a recording of a known stimulus back into the response that made it.

/** The regularised division Y conj(X) / (|X|^2 + eps) over bins 0..N/2 of two half spectra of
    the same size, with eps = (1e-4 x the largest |X|)^2: 80 dB below the stimulus's strongest
    bin, so bins where it carries almost no energy do not blow up. */
VhComplexSpectrum deconvolve (const VhComplexSpectrum& x, const VhComplexSpectrum& y);

/** The circular impulse response (fftSize samples, sample 0 = no delay) of output against stimulus,
    both starting at the same instant; samples beyond fftSize (a power of two) are ignored. */
std::vector<double> deconvolveImpulse (const std::vector<double>& stimulus, const std::vector<double>& output,
                                       int fftSize);

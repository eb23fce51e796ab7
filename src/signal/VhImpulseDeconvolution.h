#pragma once

#include "signal/VhFft.h"

#include <span>
#include <vector>

// Turning a recording of a known stimulus back into the response that made it.

/** The regularised division Y conj(X) / (|X|^2 + eps) over bins 0..N/2 of two half spectra of
    the same size, written over y, with eps = (1e-4 x the largest |X|)^2: 80 dB below the
    stimulus's strongest bin, so bins where it carries almost no energy do not blow up. */
void deconvolveInPlace (std::span<const std::complex<double>> x, std::span<std::complex<double>> y);

/** That division at bins first .. end - 1 with the given eps: quotients[k] = y[k] conj(x[k]) /
    (|x[k]|^2 + eps) and, when products is given, products[k] = y[k] conj(x[k]), each to the bit as
    the complex arithmetic of one bin gives it. quotients and products may each be the storage of x
    or of y (a bin is read before it is written there). When unpowered is given, the bins with no
    power (|x|^2 + eps not above 0, where the quotient is not a finite number) are appended to it
    in order. */
void deconvolveBins (const std::complex<double>* x, const std::complex<double>* y, double eps, std::complex<double>* quotients,
                     std::complex<double>* products, std::size_t first, std::size_t end,
                     std::vector<std::size_t>* unpowered = nullptr);

/** deconvolveInPlace's values at the given bins alone (bins[i] at i), the same to the bit, for a
    caller that reads only those: eps is still taken from every bin of x. */
VhComplexSpectrum deconvolveAt (std::span<const std::complex<double>> x, std::span<const std::complex<double>> y,
                                std::span<const size_t> bins);

/** The same for a caller that kept x's values at the bins alone (xAtBins[i] at bins[i]) and the
    largest |X| over all of x's bins, from which eps is taken. */
VhComplexSpectrum deconvolveAt (std::span<const std::complex<double>> xAtBins, double largestX,
                                std::span<const std::complex<double>> y, std::span<const size_t> bins);

/** The same division into a new spectrum. */
VhComplexSpectrum deconvolve (const VhComplexSpectrum& x, const VhComplexSpectrum& y);

/** The circular impulse response (fftSize samples, sample 0 = no delay) of output against stimulus,
    both starting at the same instant; samples beyond fftSize (a power of two) are ignored. The
    transforms run in the two vectors' own storage, and the response is returned in the output's:
    pass them moved, with room for fftSize + 2 samples, to allocate nothing. */
std::vector<double> deconvolveImpulse (std::vector<double> stimulus, std::vector<double> output, int fftSize);

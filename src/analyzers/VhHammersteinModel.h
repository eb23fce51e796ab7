#pragma once

#include "signal/VhFft.h"

#include <complex>
#include <vector>

// A polynomial Hammerstein model: y = sum over n of H_n applied to x^n, one linear filter per
// power of the input. Driven by a sine of amplitude A, the power x^n holds harmonics m = n, n - 2,
// ..., so the m-th harmonic response of a synchronized sweep is G_m = sum over n >= m of
// C(m, n) H_n (all at the same output frequency).

/** C(m, n): the share of harmonic m in (A sin phi)^n, over A, as a complex factor on the
    sweep's own phase: 0 when n - m is odd, else 2^(1 - n) binomial(n, (n - m) / 2) A^(n - 1) s(m),
    with s(m) = (-1)^((m - 1) / 2) for odd m and j (-1)^(m / 2) for even m. */
std::complex<double> hammersteinCoefficient (int m, int n, double amplitude);

/** The branch filters H_1 .. H_N from the harmonic spectra G_1 .. G_N (same length each), bin by
    bin by back-substitution of the upper-triangular system, H_N first. */
std::vector<VhComplexSpectrum> hammersteinBranches (const std::vector<VhComplexSpectrum>& harmonics, double amplitude);

#include "signal/VhImpulseDeconvolution.h"

#include "signal/VhHalfSpectrum.h"

#include <algorithm>
#include <cmath>

VhComplexSpectrum deconvolve (const VhComplexSpectrum& x, const VhComplexSpectrum& y, int bins)
{
    const int size = (int) x.size();
    double peak = 0.0;
    for (int k = 0; k <= size / 2; ++k)
        peak = std::max (peak, std::abs (x[(size_t) k]));
    const double eps = (1e-4 * peak) * (1e-4 * peak);

    VhComplexSpectrum h ((size_t) bins);
    for (int k = 0; k < bins; ++k)
        h[(size_t) k] = y[(size_t) k] * std::conj (x[(size_t) k]) / (std::norm (x[(size_t) k]) + eps);
    return h;
}

std::vector<double> deconvolveImpulse (const std::vector<double>& stimulus, const std::vector<double>& output,
                                       int fftSize)
{
    auto response = deconvolve (zeroPaddedSpectrum (stimulus, fftSize), zeroPaddedSpectrum (output, fftSize), fftSize);
    return inverseRealTransform (fftSize, std::move (response));
}

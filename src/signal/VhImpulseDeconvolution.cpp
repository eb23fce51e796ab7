#include "signal/VhImpulseDeconvolution.h"

#include "signal/VhFft.h"

#include <algorithm>
#include <cmath>

VhComplexSpectrum deconvolve (const VhComplexSpectrum& x, const VhComplexSpectrum& y)
{
    double peak = 0.0;
    for (const auto& bin : x)
        peak = std::max (peak, std::abs (bin));
    const double eps = (1e-4 * peak) * (1e-4 * peak);

    VhComplexSpectrum h (x.size());
    for (size_t k = 0; k < h.size(); ++k)
        h[k] = y[k] * std::conj (x[k]) / (std::norm (x[k]) + eps);
    return h;
}

std::vector<double> deconvolveImpulse (const std::vector<double>& stimulus, const std::vector<double>& output,
                                       int fftSize)
{
    return inverseHalfSpectrum (fftSize, deconvolve (zeroPaddedHalfSpectrum (stimulus, fftSize),
                                                     zeroPaddedHalfSpectrum (output, fftSize)));
}

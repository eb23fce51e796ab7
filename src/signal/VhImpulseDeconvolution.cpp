#include "signal/VhImpulseDeconvolution.h"

#include "signal/VhHalfSpectrum.h"

#include <cmath>

void deconvolveInPlace (std::span<const std::complex<double>> x, std::span<std::complex<double>> y)
{
    const double peak = largestMagnitude (x);
    const double eps = (1e-4 * peak) * (1e-4 * peak);

    for (size_t k = 0; k < y.size(); ++k)
        y[k] = y[k] * std::conj (x[k]) / (std::norm (x[k]) + eps);
}

VhComplexSpectrum deconvolve (const VhComplexSpectrum& x, const VhComplexSpectrum& y)
{
    auto h = y;
    deconvolveInPlace (x, h);
    return h;
}

std::vector<double> deconvolveImpulse (std::vector<double> stimulus, std::vector<double> output, int fftSize)
{
    toHalfSpectrumInPlace (stimulus, fftSize);
    toHalfSpectrumInPlace (output, fftSize);
    deconvolveInPlace (halfSpectrumBins (stimulus), halfSpectrumBins (output));
    stimulus = {};
    fromHalfSpectrumInPlace (output, fftSize);
    return output;
}

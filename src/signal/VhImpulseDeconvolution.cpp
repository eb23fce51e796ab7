#include "signal/VhImpulseDeconvolution.h"

#include "signal/VhHalfSpectrum.h"

#include <cmath>

namespace
{
// The regularisation of a division by x: (1e-4 x the largest |X|)^2.
double deconvolutionEps (std::span<const std::complex<double>> x)
{
    const double peak = largestMagnitude (x);
    return (1e-4 * peak) * (1e-4 * peak);
}

std::complex<double> deconvolvedBin (std::complex<double> y, std::complex<double> x, double eps)
{
    return y * std::conj (x) / (std::norm (x) + eps);
}
} // namespace

void deconvolveInPlace (std::span<const std::complex<double>> x, std::span<std::complex<double>> y)
{
    const double eps = deconvolutionEps (x);
    for (size_t k = 0; k < y.size(); ++k)
        y[k] = deconvolvedBin (y[k], x[k], eps);
}

VhComplexSpectrum deconvolveAt (std::span<const std::complex<double>> x, std::span<const std::complex<double>> y,
                                std::span<const size_t> bins)
{
    const double eps = deconvolutionEps (x);
    VhComplexSpectrum at (bins.size());
    for (size_t i = 0; i < bins.size(); ++i)
        at[i] = deconvolvedBin (y[bins[i]], x[bins[i]], eps);
    return at;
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

#include "signal/VhImpulseDeconvolution.h"

#include "signal/VhHalfSpectrum.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define VH_WIDE_DIVISION 1
#endif

namespace
{
// The regularisation of a division by x: (1e-4 x the largest |X|)^2.
double deconvolutionEps (double largestX) { return (1e-4 * largestX) * (1e-4 * largestX); }

double deconvolutionEps (std::span<const std::complex<double>> x) { return deconvolutionEps (largestMagnitude (x)); }

// Bins first .. end - 1 of deconvolveBins, one at a time.
void deconvolveOneByOne (const std::complex<double>* x, const std::complex<double>* y, double eps,
                         std::complex<double>* quotients, std::complex<double>* products, std::size_t first, std::size_t end,
                         std::vector<std::size_t>* unpowered)
{
    for (std::size_t k = first; k < end; ++k)
    {
        const auto product = y[k] * std::conj (x[k]);
        const double power = std::norm (x[k]) + eps;
        if (products != nullptr)
            products[k] = product;
        quotients[k] = product / power;
        if (unpowered != nullptr && ! (power > 0.0))
            unpowered->push_back (k);
    }
}

#if VH_WIDE_DIVISION
/** The same four bins at a time in 256-bit registers, every product, sum and quotient rounded as
    the complex arithmetic above rounds it (no fused multiply-add); returns where it stopped (first
    and a multiple of four bins on). A group with a bin without power, or in which a product's parts
    are both not a number (where the complex product takes another way), is worked one bin at a
    time. */
__attribute__ ((target ("avx2"), optimize ("fp-contract=off"))) std::size_t
    deconvolveWide (const std::complex<double>* x, const std::complex<double>* y, double eps, std::complex<double>* quotients,
                    std::complex<double>* products, std::size_t first, std::size_t end, std::vector<std::size_t>* unpowered)
{
    const __m256d signBit = _mm256_set1_pd (-0.0), epsWide = _mm256_set1_pd (eps), zero = _mm256_setzero_pd();
    std::size_t k = first;
    for (; k + 4 <= end; k += 4)
    {
        const double* xParts = reinterpret_cast<const double*> (x + k);
        const double* yParts = reinterpret_cast<const double*> (y + k);
        // Real and imaginary parts apart, of bins k, k + 2, k + 1, k + 3 in that order.
        const __m256d xLow = _mm256_loadu_pd (xParts), xHigh = _mm256_loadu_pd (xParts + 4);
        const __m256d yLow = _mm256_loadu_pd (yParts), yHigh = _mm256_loadu_pd (yParts + 4);
        const __m256d xr = _mm256_unpacklo_pd (xLow, xHigh), xi = _mm256_unpackhi_pd (xLow, xHigh);
        const __m256d yr = _mm256_unpacklo_pd (yLow, yHigh), yi = _mm256_unpackhi_pd (yLow, yHigh);
        // y times the conjugate (xr, -xi), as the complex product takes it.
        const __m256d negXi = _mm256_xor_pd (xi, signBit);
        const __m256d pr = _mm256_sub_pd (_mm256_mul_pd (yr, xr), _mm256_mul_pd (yi, negXi));
        const __m256d pi = _mm256_add_pd (_mm256_mul_pd (yr, negXi), _mm256_mul_pd (yi, xr));
        const __m256d power = _mm256_add_pd (_mm256_add_pd (_mm256_mul_pd (xr, xr), _mm256_mul_pd (xi, xi)), epsWide);
        const __m256d bothNaN = _mm256_and_pd (_mm256_cmp_pd (pr, pr, _CMP_UNORD_Q), _mm256_cmp_pd (pi, pi, _CMP_UNORD_Q));
        const __m256d noPower = _mm256_cmp_pd (power, zero, _CMP_NGT_UQ);
        if (_mm256_movemask_pd (_mm256_or_pd (bothNaN, noPower)) != 0)
        {
            deconvolveOneByOne (x, y, eps, quotients, products, k, k + 4, unpowered);
            continue;
        }
        const __m256d qr = _mm256_div_pd (pr, power), qi = _mm256_div_pd (pi, power);
        if (products != nullptr)
        {
            double* out = reinterpret_cast<double*> (products + k);
            _mm256_storeu_pd (out, _mm256_unpacklo_pd (pr, pi));
            _mm256_storeu_pd (out + 4, _mm256_unpackhi_pd (pr, pi));
        }
        double* out = reinterpret_cast<double*> (quotients + k);
        _mm256_storeu_pd (out, _mm256_unpacklo_pd (qr, qi));
        _mm256_storeu_pd (out + 4, _mm256_unpackhi_pd (qr, qi));
    }
    return k;
}
#endif
} // namespace

void deconvolveBins (const std::complex<double>* x, const std::complex<double>* y, double eps, std::complex<double>* quotients,
                     std::complex<double>* products, std::size_t first, std::size_t end, std::vector<std::size_t>* unpowered)
{
    std::size_t done = first;
#if VH_WIDE_DIVISION
    static const bool wide = __builtin_cpu_supports ("avx2");
    if (wide)
        done = deconvolveWide (x, y, eps, quotients, products, first, end, unpowered);
#endif
    deconvolveOneByOne (x, y, eps, quotients, products, done, end, unpowered);
}

void deconvolveInPlace (std::span<const std::complex<double>> x, std::span<std::complex<double>> y)
{
    deconvolveBins (x.data(), y.data(), deconvolutionEps (x), y.data(), nullptr, 0, y.size());
}

VhComplexSpectrum deconvolveAt (std::span<const std::complex<double>> x, std::span<const std::complex<double>> y,
                                std::span<const size_t> bins)
{
    VhComplexSpectrum xAtBins (bins.size());
    for (size_t i = 0; i < bins.size(); ++i)
        xAtBins[i] = x[bins[i]];
    return deconvolveAt (xAtBins, largestMagnitude (x), y, bins);
}

VhComplexSpectrum deconvolveAt (std::span<const std::complex<double>> xAtBins, double largestX,
                                std::span<const std::complex<double>> y, std::span<const size_t> bins)
{
    const double eps = deconvolutionEps (largestX);
    VhComplexSpectrum at (bins.size());
    for (size_t i = 0; i < bins.size(); ++i)
        deconvolveBins (&xAtBins[i], &y[bins[i]], eps, &at[i], nullptr, 0, 1);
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

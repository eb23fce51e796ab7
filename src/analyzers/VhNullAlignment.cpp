#include "analyzers/VhNullAlignment.h"

#include "signal/VhFft.h"

#include <algorithm>
#include <array>
#include <cmath>

VhLagReference lagReference (const std::vector<float>& signal, size_t outputLength)
{
    VhLagReference reference;
    lagReference (signal, outputLength, reference);
    return reference;
}

namespace
{
// conj(signal) x output bin by bin into y, the products and sums of the complex product written
// out: the values are finite, and the library's product checks every bin for the infinities a NaN
// might hide. Where the processor has AVX2 its wider registers take two bins at once: each value
// still takes the same products and sums, none fused into another.
__attribute__ ((target_clones ("avx2", "default")))
void multiplyByConjugate (const double* __restrict x, double* __restrict y, size_t bins)
{
    for (size_t k = 0; k < bins; ++k)
    {
        const double xr = x[2 * k], xi = x[2 * k + 1], yr = y[2 * k], yi = y[2 * k + 1];
        y[2 * k] = xr * yr + xi * yi;
        y[2 * k + 1] = xr * yi - xi * yr;
    }
}
} // namespace

// The correlation lies in z's own storage (a spectrum's, which starts on a cache line: the long
// transforms run slower in storage that does not). Every transform is in place: at these sizes a
// transform into a second array costs the library up to half as much again as one that
// overwrites its input.
std::span<const double> unscaledLagCorrelation (const VhLagReference& reference, const std::vector<float>& output,
                                                VhComplexSpectrum& z)
{
    const int n = reference.size;
    realHalfSpectrumInPlace (output.data(), output.size(), n, z);

    multiplyByConjugate (reinterpret_cast<const double*> (reference.spectrum.data()), reinterpret_cast<double*> (z.data()),
                         (size_t) n / 2 + 1);
    return unscaledInverseHalfSpectrumInPlace (n, z);
}

void lagReference (const std::vector<float>& signal, size_t outputLength, VhLagReference& reference)
{
    size_t n = 1;
    while (n < outputLength)
        n <<= 1;
    reference.size = (int) n;
    realHalfSpectrumInPlace (signal.data(), signal.size(), (int) n, reference.spectrum);
}

int coarseLag (const VhLagReference& reference, const std::vector<float>& output, int maxLag)
{
    // The correlation in storage this thread keeps: the two outputs of a comparison, and
    // comparison after comparison, take the same size. It is searched as the transform leaves
    // it, n times too large: a power of two scales every magnitude exactly, so the largest stays
    // the largest and ties stay ties.
    thread_local VhComplexSpectrum spectrum;
    const auto z = unscaledLagCorrelation (reference, output, spectrum);

    const size_t searched = std::min (z.size(), (size_t) std::max (0, maxLag));
    int best = 0;
    double bestMagnitude = -1.0;
    for (size_t i = 0; i < searched; ++i)
    {
        const double m = std::abs (z[i]);
        if (m > bestMagnitude)
        {
            bestMagnitude = m;
            best = (int) i;
        }
    }
    return best;
}

double fineLag (const std::vector<float>& a, const std::vector<float>& b)
{
    VhFineLagSums sums (a, b);
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        sums.add (i);
    return sums.lag();
}

double VhFineLagSums::lag() const
{
    std::array<double, 9> c;
    for (size_t j = 0; j < 4; ++j)
    {
        c[j] = lower[j];
        c[j + 4] = upper[j];
    }
    c[8] = last;
    return fineLagOfSums (c);
}

double fineLagOfSums (const std::array<double, 9>& c)
{
    size_t choice = std::abs (c[0]) > std::abs (c[4]) ? 0 : 4;
    for (size_t j = 1; j <= 7; ++j)
        if (std::abs (c[j]) > std::abs (c[choice]))
            choice = j;

    if (std::abs (c[8]) > std::abs (c[choice]))
        return 4.0;
    if (choice == 0)
        return -4.0;

    const double p = std::abs (c[choice - 1]), q = std::abs (c[choice]), u = std::abs (c[choice + 1]);
    const double den = p - 2.0 * q + u;
    double offset = 0.0;
    if (std::abs (den) > 1.0e-12 && p <= q && q >= u)
        offset = std::clamp (0.5 * (p - u) / den, -0.5, 0.5);
    return (double) choice - 4.0 + offset;
}

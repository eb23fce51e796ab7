#include "analyzers/VhNullAlignment.h"

#include "signal/VhFft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

VhLagReference lagReference (const std::vector<float>& signal, size_t outputLength)
{
    VhLagReference reference;
    lagReference (signal, outputLength, reference);
    return reference;
}

void lagReference (const std::vector<float>& signal, size_t outputLength, VhLagReference& reference)
{
    size_t n = 1;
    while (n < outputLength)
        n <<= 1;
    reference.size = (int) n;
    realHalfSpectrum (signal.data(), signal.size(), (int) n, reference.spectrum);
}

int coarseLag (const VhLagReference& reference, const std::vector<float>& output, int maxLag)
{
    const int n = reference.size;
    // The output's spectrum, turned into the correlation's, and the correlation in storage this
    // thread keeps: the two outputs of a comparison, and comparison after comparison, take the
    // same size.
    thread_local VhComplexSpectrum spectrum;
    thread_local std::vector<double> z;
    realHalfSpectrum (output.data(), output.size(), n, spectrum);

    // conj(signal) x output bin by bin, the products and sums of the complex product written out:
    // the values are finite, and the library's product checks every bin for the infinities a NaN
    // might hide.
    const auto* x = reinterpret_cast<const double*> (reference.spectrum.data());
    auto* y = reinterpret_cast<double*> (spectrum.data());
    for (size_t k = 0; k < spectrum.size(); ++k)
    {
        const double xr = x[2 * k], xi = x[2 * k + 1], yr = y[2 * k], yi = y[2 * k + 1];
        y[2 * k] = xr * yr + xi * yi;
        y[2 * k + 1] = xr * yi - xi * yr;
    }
    unscaledInverseHalfSpectrum (n, spectrum, z);

    // The lags are told apart by magnitude as the correlation divided by n and multiplied back
    // would give them: a power of two scales exactly, except where the division sank below the
    // normal numbers and rounded. Only lags searched are looked at for that.
    const double roundedBelow = std::numeric_limits<double>::min() * n;
    const size_t searched = std::min ((size_t) n, (size_t) std::max (0, maxLag));
    int best = 0;
    double bestMagnitude = -1.0;
    for (size_t i = 0; i < searched; ++i)
    {
        double m = std::abs (z[i]);
        if (m < roundedBelow)
            m = std::abs (z[i] / n * n);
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

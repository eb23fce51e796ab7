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
    const auto n = (size_t) reference.size;
    // The output's spectrum and the correlation in storage this thread keeps: the two outputs of
    // a comparison, and comparison after comparison, take the same size.
    thread_local VhComplexSpectrum spectrum;
    thread_local std::vector<double> z;
    realHalfSpectrum (output.data(), output.size(), (int) n, spectrum);
    circularCorrelation (reference.spectrum, spectrum, (int) n, z);

    const size_t searched = std::min (n, (size_t) std::max (0, maxLag));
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
    const size_t m = std::min (a.size(), b.size());
    std::array<double, 9> c {};

    // The nine sums advance together, each still adding its terms in the order of i: nine
    // independent chains of additions instead of one chain after another. b is widened once, in
    // storage this thread keeps, rather than each of its samples nine times.
    if (m > 8)
    {
        thread_local std::vector<double> wide;
        wide.assign (b.begin(), b.begin() + (std::ptrdiff_t) m);
        for (size_t i = 4; i + 5 <= m; ++i)
        {
            const double x = a[i];
            const double* y = wide.data() + i - 4;
            for (size_t j = 0; j < 9; ++j)
                c[j] += x * y[j];
        }
    }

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

/*
 * Turns harmonic spectra into one filter per input power: from each harmonic it subtracts what the
 * higher powers put there, then divides by the matching power's own share.
 */
#include "analyzers/VhHammersteinModel.h"

#include <cmath>

namespace
{
double binomial (int n, int k)
{
    double b = 1.0;
    // Multiplying before dividing keeps every step whole: binomial (4, 2) goes 1, 3, 6.
    for (int i = 1; i <= k; ++i)
        b = b * (n - k + i) / i;
    return b;
}
} // namespace

std::complex<double> hammersteinCoefficient (int m, int n, double amplitude)
{
    if (m > n || (n - m) % 2 != 0)
        return 0.0;
    // For n = 3 and amplitude 1, m = 1 gives 0.75 and m = 3 gives -0.25, as in sin^3.
    const double size = std::pow (2.0, 1 - n) * binomial (n, (n - m) / 2) * std::pow (amplitude, n - 1);
    if (m % 2 != 0)
        return ((m - 1) / 2) % 2 == 0 ? size : -size;
    return { 0.0, (m / 2) % 2 == 0 ? size : -size };
}

std::vector<VhComplexSpectrum> hammersteinBranches (const std::vector<VhComplexSpectrum>& harmonics, double amplitude)
{
    const int orders = (int) harmonics.size();
    std::vector<VhComplexSpectrum> branches ((size_t) orders);
    // Descending order matters: the subtraction reads branches m + 2, m + 4 and up, already
    // solved.
    for (int m = orders; m >= 1; --m)
    {
        auto& branch = branches[(size_t) m - 1];
        branch = harmonics[(size_t) m - 1];
        for (int n = m + 2; n <= orders; n += 2)
        {
            const auto c = hammersteinCoefficient (m, n, amplitude);
            for (size_t k = 0; k < branch.size(); ++k)
                branch[k] -= c * branches[(size_t) n - 1][k];
        }
        // Its size is (amplitude / 2)^(m - 1), so amplitude must be nonzero beyond one order.
        const auto diagonal = hammersteinCoefficient (m, m, amplitude);
        for (auto& value : branch)
            value /= diagonal;
    }
    return branches;
}

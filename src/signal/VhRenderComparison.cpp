/*
 * Measures how closely one render cancels another. findBestAlignment finds the lag between them by
 * an FFT correlation, and nullDepthDb subtracts at a given lag and compares the energy left with
 * a's own.
 */
#include "signal/VhRenderComparison.h"

#include "signal/VhFft.h"

#include <algorithm>
#include <cmath>

double nullDepthDb (const std::vector<float>& a, const std::vector<float>& b, int offset)
{
    double energy = 0.0, residue = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto j = (long long) i + offset;
        const double other = j >= 0 && j < (long long) b.size() ? (double) b[(size_t) j] : 0.0;
        const double diff = (double) a[i] - other;
        energy += (double) a[i] * (double) a[i];
        residue += diff * diff;
    }
    if (a.empty() || energy < 1.0e-18)
        return -999.0;
    // Equal samples leave a residue of 0; the 1e-300 keeps the logarithm finite before the floor
    // applies.
    return std::max (identicalNullDb, 10.0 * std::log10 (std::max (1.0e-300, residue) / energy));
}

int findBestAlignment (const std::vector<float>& a, const std::vector<float>& b, int maxLag)
{
    size_t n = 1;
    while (n < 2 * std::max (a.size(), b.size()))
        n <<= 1;

    // Index (n + j) mod n of the circular correlation holds the sum over i of a[i] b[i + j].
    const auto correlation = circularCorrelation (zeroPaddedHalfSpectrum (a, (int) n),
                                                  zeroPaddedHalfSpectrum (b, (int) n), (int) n);

    maxLag = std::max (0, maxLag);
    int best = -maxLag;
    double bestMagnitude = -1.0;
    for (int j = -maxLag; j <= maxLag; ++j)
    {
        // Negative lags sit at the top of the circular result: j = -3 with n = 8 reads index 5.
        const auto index = (size_t) ((((long long) j % (long long) n) + (long long) n) % (long long) n);
        const double magnitude = std::abs (correlation[index]);
        if (magnitude > bestMagnitude)
        {
            bestMagnitude = magnitude;
            best = j;
        }
    }
    return best;
}

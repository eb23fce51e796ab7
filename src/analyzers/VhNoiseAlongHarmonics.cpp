/*
 * Collects the noise around each harmonic of a tone bin, lowest first, in one upward walk.
 */
#include "analyzers/VhNoiseAlongHarmonics.h"

#include "analyzers/VhHarmonicMaths.h"

void noiseAlongHarmonics (const std::vector<double>& x, int k, std::vector<double>& noise, const VhHarmonicNoiseStop& stop)
{
    noise.clear();
    const long long n = (long long) x.size();
    if (k <= 0 || k >= n)
        return;
    for (long long h = 2; h * k < n; ++h)
    {
        noise.push_back (noiseAroundBin (x, k, (int) (h * k)));
        // The harmonic that ends the walk keeps its entry.
        if (stop && stop ((int) (h * k), noise.back()))
            return;
    }
}

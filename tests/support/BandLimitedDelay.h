#pragma once

#include "signal/VhFft.h"

#include <cmath>
#include <vector>

namespace testsignals
{
/** x (zero-padded to the power-of-two n) delayed by d samples, fractions included, as a
    band-limited circular shift: every bin 0 < k < n/2 turned by e^{-i 2 pi k d / n}, the Nyquist
    bin dropped. The transform itself is checked against the direct DFT in the FFT tests. */
inline std::vector<double> bandLimitedDelay (const std::vector<double>& x, int n, double d)
{
    auto s = zeroPaddedHalfSpectrum (x, n);
    s[(size_t) n / 2] = 0.0;
    for (int k = 1; k < n / 2; ++k)
        s[(size_t) k] *= std::polar (1.0, -2.0 * 3.14159265358979323846 * k * d / n);
    return inverseHalfSpectrum (n, std::move (s));
}
} // namespace testsignals

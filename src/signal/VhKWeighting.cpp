/*
 * Derives the K-weighting's two biquads from fixed analogue constants by the bilinear transform
 * for the given sample rate, then zeroes the state.
 */
#include "signal/VhKWeighting.h"

#include <cmath>

void kWeightingCoefficients (VhKWeightingFilter& filter, double sampleRate)
{
    // High-frequency shelf (about +4 dB above 1.5 kHz).
    {
        // The constant is pi times the corner frequency, so the tangent prewarps it for this
        // sample rate. With these formulas the shelf's gain is exactly 1 at 0 Hz and vh at half
        // the sample rate.
        const double k = std::tan (5284.078578647624 / sampleRate);
        const double vh = std::pow (10.0, 0.1999921926985);
        const double vb = std::pow (vh, 0.4996667741545416);
        const double q = 0.7071752369554196;
        const double a0 = 1.0 + k / q + k * k;
        filter.shelfB0 = (vh + vb * k / q + k * k) / a0;
        filter.shelfB1 = 2.0 * (k * k - vh) / a0;
        filter.shelfB2 = (vh - vb * k / q + k * k) / a0;
        filter.shelfA1 = 2.0 * (k * k - 1.0) / a0;
        filter.shelfA2 = (1.0 - k / q + k * k) / a0;
    }
    // Second-order high-pass (about 38 Hz).
    {
        const double k = std::tan (119.8061151453059 / sampleRate);
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        // Not divided by a0, so the gain at half the sample rate is a0, about 1.005 at 48 kHz.
        filter.highPassB0 = 1.0;
        filter.highPassB1 = -2.0;
        filter.highPassB2 = 1.0;
        filter.highPassA1 = 2.0 * (k * k - 1.0) / a0;
        filter.highPassA2 = (1.0 - k / q + k * k) / a0;
    }
    for (int c = 0; c < 2; ++c)
        filter.shelfZ1[c] = filter.shelfZ2[c] = filter.highPassZ1[c] = filter.highPassZ2[c] = 0.0;
}

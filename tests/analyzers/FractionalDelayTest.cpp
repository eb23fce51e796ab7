/*
 * Checks fractionalDelay against sines, whose value between two samples is known exactly, and
 * holds its float and double versions to the same result.
 */
#include "analyzers/VhFractionalDelay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
std::vector<double> sineOfCycles (int n, double cyclesPerSample)
{
    std::vector<double> s ((size_t) n);
    for (int i = 0; i < n; ++i)
        s[(size_t) i] = std::sin (2.0 * M_PI * cyclesPerSample * i);
    return s;
}
} // namespace

TEST (FractionalDelay, ReadsTheSignalAtShiftedPositions)
{
    const double f = 0.01; // 480 Hz at 48 kHz: far below where the short interpolator rolls off
    const auto s = sineOfCycles (2000, f);

    for (double x : { 0.5, -0.25, 1.0, 0.3 })
    {
        SCOPED_TRACE (x);
        // out[j] is the input read at j + x, so a positive x moves the signal earlier: with x =
        // 0.5, out[100] is the sine at 100.5.
        const auto out = fractionalDelay (s, x);
        ASSERT_EQ (out.size(), s.size());
        double worst = 0.0;
        for (int j = 100; j < 1900; ++j) // away from the edges, where taps are left out
            worst = std::max (worst, std::abs (out[(size_t) j] - std::sin (2.0 * M_PI * f * (j + x))));
        EXPECT_LT (worst, 1.0e-3);
    }
}

TEST (FractionalDelay, TinyShiftIsACopyAndFloatsMatchDoubles)
{
    const auto s = sineOfCycles (300, 0.05);
    // The comparison is exact, so shifts this small must return the samples without interpolating.
    EXPECT_EQ (fractionalDelay (s, 0.01), s);
    EXPECT_EQ (fractionalDelay (s, -0.019), s);

    std::vector<float> sf (s.begin(), s.end());
    const auto outF = fractionalDelay (sf, 0.5);
    // Widening sf, not reusing s, gives both runs the same rounded samples.
    const auto outD = fractionalDelay (std::vector<double> (sf.begin(), sf.end()), 0.5);
    ASSERT_EQ (outF.size(), outD.size());
    for (size_t j = 0; j < outF.size(); ++j)
        EXPECT_FLOAT_EQ (outF[j], (float) outD[j]);
}

/*
 * Checks the K-weighting coefficients in two ways: against tabled values at 48 kHz, and by the
 * gain they produce. The 48 kHz set, pinned by the first test, then serves as the reference curve
 * for the other sample rates.
 */
#include <gtest/gtest.h>

#include "signal/VhKWeighting.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace
{
// |H(e^{iw})| of the two biquads in series, in dB.
double responseDb (const VhKWeightingFilter& f, double hz, double sampleRate)
{
    // One sample of delay at this frequency: 12 kHz at 48 kHz turns by -pi/2, so z1 is -i and z2
    // is -1.
    const auto z1 = std::polar (1.0, -2.0 * std::numbers::pi * hz / sampleRate);
    const auto z2 = z1 * z1;
    const auto shelf = (f.shelfB0 + f.shelfB1 * z1 + f.shelfB2 * z2) / (1.0 + f.shelfA1 * z1 + f.shelfA2 * z2);
    const auto highPass = (f.highPassB0 + f.highPassB1 * z1 + f.highPassB2 * z2)
                          / (1.0 + f.highPassA1 * z1 + f.highPassA2 * z2);
    return 20.0 * std::log10 (std::abs (shelf * highPass));
}
} // namespace

TEST (KWeighting, At48kHzEqualsTheTabledCoefficients)
{
    VhKWeightingFilter f;
    f.shelfZ1[1] = f.highPassZ2[0] = 0.3; // stale state is cleared
    kWeightingCoefficients (f, 48000.0);

    // ITU-R BS.1770-4, tables 1 and 2 (48 kHz).
    EXPECT_NEAR (f.shelfB0, 1.53512485958697, 1e-9);
    EXPECT_NEAR (f.shelfB1, -2.69169618940638, 1e-9);
    EXPECT_NEAR (f.shelfB2, 1.19839281085285, 1e-9);
    EXPECT_NEAR (f.shelfA1, -1.69065929318241, 1e-9);
    EXPECT_NEAR (f.shelfA2, 0.73248077421585, 1e-9);
    // Whole numbers are exact in a double, so the numerator needs no tolerance.
    EXPECT_EQ (f.highPassB0, 1.0);
    EXPECT_EQ (f.highPassB1, -2.0);
    EXPECT_EQ (f.highPassB2, 1.0);
    EXPECT_NEAR (f.highPassA1, -1.99004745483398, 1e-9);
    EXPECT_NEAR (f.highPassA2, 0.99007225036621, 1e-9);

    // The two 0.3 values sit in different stages and at different indices, so a reset that missed
    // either stage or index would show here.
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (f.shelfZ1[c], 0.0);
        EXPECT_EQ (f.shelfZ2[c], 0.0);
        EXPECT_EQ (f.highPassZ1[c], 0.0);
        EXPECT_EQ (f.highPassZ2[c], 0.0);
    }
}

TEST (KWeighting, OtherRatesHaveTheSameResponse)
{
    VhKWeightingFilter reference;
    kWeightingCoefficients (reference, 48000.0);
    // Only hz / sampleRate enters the response, so 48 kHz coefficients reused at 96 kHz would give
    // 10 kHz the reference's 5 kHz gain.
    for (double rate : { 44100.0, 96000.0 })
    {
        VhKWeightingFilter f;
        kWeightingCoefficients (f, rate);
        for (double hz : { 100.0, 1000.0, 10000.0 })
            EXPECT_NEAR (responseDb (f, hz, rate), responseDb (reference, hz, 48000.0), 0.05) << rate << " Hz rate, " << hz << " Hz";
    }
    // The shape itself: about +4 dB shelf at 10 kHz, about 0 dB at 1 kHz, high-pass below 40 Hz.
    EXPECT_NEAR (responseDb (reference, 10000.0, 48000.0), 4.0, 0.3);
    EXPECT_NEAR (responseDb (reference, 1000.0, 48000.0), 0.0, 0.8);
    EXPECT_LT (responseDb (reference, 20.0, 48000.0), -5.0);
}

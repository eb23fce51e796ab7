#pragma once

/** The two biquads of the loudness K-weighting (a0 normalised to 1) and their state for two
    channels. Users run each biquad in transposed direct form II, shelf first:
    y = b0 x + z1; z1 = b1 x - a1 y + z2; z2 = b2 x - a2 y. */
struct VhKWeightingFilter
{
    double shelfB0 = 0.0, shelfB1 = 0.0, shelfB2 = 0.0, shelfA1 = 0.0, shelfA2 = 0.0;
    double highPassB0 = 0.0, highPassB1 = 0.0, highPassB2 = 0.0, highPassA1 = 0.0, highPassA2 = 0.0;
    double shelfZ1[2] = { 0.0, 0.0 };
    double shelfZ2[2] = { 0.0, 0.0 };
    double highPassZ1[2] = { 0.0, 0.0 };
    double highPassZ2[2] = { 0.0, 0.0 };
};

/** Designs the K-weighting for the sample rate (at 48 kHz the standard's tabled coefficients)
    and clears the state. */
void kWeightingCoefficients (VhKWeightingFilter& filter, double sampleRate);

/** One sample through both biquads, shelf first, on the state of channel 0 or 1. */
inline double kWeightSample (VhKWeightingFilter& f, int channel, double x) noexcept
{
    const double s = f.shelfB0 * x + f.shelfZ1[channel];
    f.shelfZ1[channel] = f.shelfB1 * x - f.shelfA1 * s + f.shelfZ2[channel];
    f.shelfZ2[channel] = f.shelfB2 * x - f.shelfA2 * s;

    const double y = f.highPassB0 * s + f.highPassZ1[channel];
    f.highPassZ1[channel] = f.highPassB1 * s - f.highPassA1 * y + f.highPassZ2[channel];
    f.highPassZ2[channel] = f.highPassB2 * s - f.highPassA2 * y;
    return y;
}

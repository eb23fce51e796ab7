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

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

/** Two signals through the K-weighting at once, one to a lane of each register: every lane takes
    exactly the steps of kWeightSample on its own channel, in the same order, and the state lives
    in registers rather than in the filter's arrays between samples. */
class VhKWeightingPair
{
public:
    using Lanes = double __attribute__ ((vector_size (16)));

    /** The filter's coefficients and the state of its two channels. */
    explicit VhKWeightingPair (const VhKWeightingFilter& f) noexcept
        : shelfB0 (both (f.shelfB0)), shelfB1 (both (f.shelfB1)), shelfB2 (both (f.shelfB2)),
          shelfA1 (both (f.shelfA1)), shelfA2 (both (f.shelfA2)),
          highPassB0 (both (f.highPassB0)), highPassB1 (both (f.highPassB1)), highPassB2 (both (f.highPassB2)),
          highPassA1 (both (f.highPassA1)), highPassA2 (both (f.highPassA2)),
          shelfZ1 { f.shelfZ1[0], f.shelfZ1[1] }, shelfZ2 { f.shelfZ2[0], f.shelfZ2[1] },
          highPassZ1 { f.highPassZ1[0], f.highPassZ1[1] }, highPassZ2 { f.highPassZ2[0], f.highPassZ2[1] }
    {
    }

    /** One sample of each channel through both biquads, shelf first. */
    Lanes next (Lanes x) noexcept
    {
        const Lanes s = shelfB0 * x + shelfZ1;
        shelfZ1 = shelfB1 * x - shelfA1 * s + shelfZ2;
        shelfZ2 = shelfB2 * x - shelfA2 * s;

        const Lanes y = highPassB0 * s + highPassZ1;
        highPassZ1 = highPassB1 * s - highPassA1 * y + highPassZ2;
        highPassZ2 = highPassB2 * s - highPassA2 * y;
        return y;
    }

    /** Hands the two channels' state back to the filter, for samples run through kWeightSample. */
    void storeState (VhKWeightingFilter& f) const noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            f.shelfZ1[c] = shelfZ1[c];
            f.shelfZ2[c] = shelfZ2[c];
            f.highPassZ1[c] = highPassZ1[c];
            f.highPassZ2[c] = highPassZ2[c];
        }
    }

private:
    static Lanes both (double v) noexcept { return Lanes { v, v }; }

    Lanes shelfB0, shelfB1, shelfB2, shelfA1, shelfA2;
    Lanes highPassB0, highPassB1, highPassB2, highPassA1, highPassA2;
    Lanes shelfZ1, shelfZ2, highPassZ1, highPassZ2;
};

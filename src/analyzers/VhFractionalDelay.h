#pragma once

#include <vector>

/** Reads a signal at fractional positions: sample j of the result is the signal at j + x, through
    a 64-tap windowed-sinc interpolator whose taps are normalised to unity gain. A shift below
    0.02 samples returns an unchanged copy; taps that fall outside the signal are left out. */
std::vector<double> fractionalDelay (const std::vector<double>& signal, double x);

/** The same reader for single-precision signals (taps and sums in double precision). */
std::vector<float> fractionalDelay (const std::vector<float>& signal, double x);

/** Samples from .. to - 1 of fractionalDelay (signal, x) for a float signal of n samples, read
    from a stretch of it: source holds samples first .. first + size - 1, and must hold every
    sample of the signal within 32 samples of the range (the taps' reach). The values are those
    of the whole reading, so a long signal can be read a stretch at a time. */
void fractionalDelayRange (const float* source, long first, long n, double x, long from, long to, float* out);

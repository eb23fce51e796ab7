#pragma once

#include <vector>

/** Reads a signal at fractional positions: sample j of the result is the signal at j + x, through
    a 64-tap windowed-sinc interpolator whose taps are normalised to unity gain. A shift below
    0.02 samples returns an unchanged copy; taps that fall outside the signal are left out. */
std::vector<double> fractionalDelay (const std::vector<double>& signal, double x);

/** The same reader for single-precision signals (taps and sums in double precision). */
std::vector<float> fractionalDelay (const std::vector<float>& signal, double x);

/** The same, taking the signal over: below the smallest shift it comes back as it is, uncopied. */
std::vector<float> fractionalDelay (std::vector<float>&& signal, double x);

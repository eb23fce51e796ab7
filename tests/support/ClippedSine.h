#pragma once

#include <cmath>

// The exact distortion of a hard-clipped sine, from its Fourier series: the truth that a
// measurement of a hard clipper is checked against.
namespace clippedsine
{
/** THD+N in dB (everything but the fundamental, relative to it) of a sine of the given amplitude
    held inside plus and minus the ceiling; -300 when it does not reach the ceiling. */
inline double thdnDb (double amplitude, double ceiling)
{
    if (amplitude <= ceiling)
        return -300.0;

    // Over a quarter period the wave follows the sine up to angle t0, then stays at the ceiling.
    const double pi = 3.14159265358979323846;
    const double t0 = std::asin (ceiling / amplitude);
    const double sineSquaredPart = t0 / 2.0 - std::sin (2.0 * t0) / 4.0; // integral of sin^2 over 0..t0
    const double fundamental = 4.0 / pi * (amplitude * sineSquaredPart + ceiling * std::cos (t0));
    const double meanSquare = 2.0 / pi * (amplitude * amplitude * sineSquaredPart + ceiling * ceiling * (pi / 2.0 - t0));
    const double fundamentalPower = fundamental * fundamental / 2.0;
    return 10.0 * std::log10 ((meanSquare - fundamentalPower) / fundamentalPower);
}

/** The input level (dB re the ceiling's level, after the drive) at which THD+N reaches the given
    figure, by bisection over the overshoot. */
inline double overshootForThdnDb (double targetDb)
{
    double low = 0.0, high = 40.0;
    for (int i = 0; i < 100; ++i)
    {
        const double mid = 0.5 * (low + high);
        (thdnDb (std::pow (10.0, mid / 20.0), 1.0) < targetDb ? low : high) = mid;
    }
    return 0.5 * (low + high);
}
} // namespace clippedsine

namespace clippedsine
{
/** The amplitude of harmonic n of the same wave (odd n only; the even ones are zero), from the
    quarter-wave integral of the sine part and the flat part. n = 1 is the fundamental. */
inline double harmonicAmplitude (double amplitude, double ceiling, int n)
{
    const double pi = 3.14159265358979323846;
    if (n % 2 == 0)
        return 0.0;
    if (amplitude <= ceiling)
        return n == 1 ? amplitude : 0.0;
    const double t0 = std::asin (ceiling / amplitude);
    const double sinePart = n == 1 ? 0.5 * (t0 - std::sin (2.0 * t0) / 2.0)
                                   : 0.5 * (std::sin ((n - 1) * t0) / (n - 1) - std::sin ((n + 1) * t0) / (n + 1));
    return 4.0 / pi * (amplitude * sinePart + ceiling * std::cos (n * t0) / n);
}
} // namespace clippedsine

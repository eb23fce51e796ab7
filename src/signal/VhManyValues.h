#pragma once

#include <complex>
#include <span>

/** std::sin of every angle into sines, which may be the angles themselves; as many values as both
    hold. Four angles at a time through the C library's vector sine where the processor has 256-bit
    registers: each value then lies within two units in the last place of std::sin's, not always on
    it. Long runs of sines cost several times less this way than one library call each. */
void sinesOf (std::span<const double> angles, std::span<double> sines);

/** The same for std::cos. */
void cosinesOf (std::span<const double> angles, std::span<double> cosines);

/** The same for std::log: the natural logarithm of every value, within two units in the last
    place of std::log's. */
void logarithmsOf (std::span<const double> values, std::span<double> logarithms);

/** The same for std::exp: e to the power of every value, within two units in the last place of
    std::exp's. */
void exponentialsOf (std::span<const double> values, std::span<double> exponentials);

/** The same for std::sqrt, four values at a time where the processor has 256-bit registers: every
    root is std::sqrt's, to the bit (both round the exact root). A long run of roots takes a
    fraction of the time of one library call each. */
void squareRootsOf (std::span<const double> values, std::span<double> roots);

/** std::arg of every bin into angles; as many values as both hold. Four bins at a time through the
    C library's vector arc tangent where the processor has 256-bit registers (eight, to the same
    values, where it has 512-bit ones): each angle then lies within two units in the last place of
    std::arg's, not always on it. A long spectrum's phases cost several times less this way than
    one library call per bin. */
void anglesOf (std::span<const std::complex<double>> bins, std::span<double> angles);

/** The largest magnitude among the values, or atLeast (a number, not negative) when none is larger:
    what a pass from atLeast through the magnitudes in turn that moves only to a larger one finds,
    passing over a value that is not a number. Four running at a time, so that a long pass does not
    wait on each comparison before the next. */
double largestMagnitudeOf (std::span<const double> values, double atLeast);

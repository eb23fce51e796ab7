#pragma once

#include "signal/VhSineTable.h"

#include <cstdint>
#include <vector>

/** sin (n x step) for n = 0, 1, 2 ... when the step is a whole number of turns over a short period
    (a 1 kHz tone at 48 kHz repeats every 48 samples): the sine and cosine of one period's angles
    are kept, and each value is the sine of its period angle moved by the small remainder between
    n x step and that angle, worked out in extended precision. The values agree with std::sin of
    the same argument to a few units in the last place at every n, near zero crossings included,
    for the cost of a few multiplications. A step without such a period is served by a sine table. */
class VhPeriodicSine
{
public:
    explicit VhPeriodicSine (double stepRadians);

    double stepRadians() const noexcept { return step; }

    /** The number of samples after which the step's angle repeats, 0 when it has no short period. */
    int period() const noexcept { return length; }

    /** Values start .. start + count - 1; valid until the next call. */
    const double* values (std::int64_t start, int count);

private:
    double valueAt (std::int64_t n, std::int64_t turnsIntoPeriod) const;
    /** valueAt for an n whose period angle r has a sine of zero, given 2 n turns / period. */
    double valueNextToZero (std::int64_t n, std::int64_t halfTurnCount, size_t r) const;
    /** The sine at x from the period angle r's sine and cosine and the remainder d, or std::sin
        where d is too large for the short series. */
    double seriesValue (double x, double d, size_t r) const;
    bool fillAwayFromZeros (std::int64_t start, int count);

    double step;
    int length = 0;
    std::int64_t turns = 0;        // whole turns in one period
    double unitHigh = 0.0;         // 2 pi / period as an unevaluated sum of two doubles
    double unitLow = 0.0;
    double unitHighUpper = 0.0;    // unitHigh split into two halves whose products with a split
    double unitHighLower = 0.0;    // integer are exact
    std::vector<double> sines;     // sin and cos of 2 pi r / period, r = 0 .. period - 1
    std::vector<double> cosines;
    // The same tables in the order n visits them, repeated over several periods: entry j holds
    // the angle of any n with n mod period = j mod period, so a run of n reads them in a straight
    // line for up to the tables' whole length.
    std::vector<double> sinesByIndex;
    std::vector<double> cosinesByIndex;
    std::vector<int> zeroIndices;  // the j whose sine is exactly zero
    std::vector<double> block;
    VhSineTable direct;
};

#include "signal/VhPeriodicSine.h"

#include <algorithm>
#include <cmath>

namespace
{
// pi as the double nearest to it, the double nearest to what that leaves out, and so on once more;
// twice that for 2 pi.
constexpr double piHigh = 3.141592653589793116;
constexpr double piMiddle = 1.2246467991473532e-16;
constexpr double piLow = -2.9947698097183397e-33;
constexpr double twoPiHigh = 2.0 * piHigh;
constexpr double twoPiLow = 2.0 * piMiddle;

// Longest period kept, and how near a whole number of turns the period's angle must come.
constexpr int longestPeriod = 4096;
constexpr double turnTolerance = 1.0e-12;

// Beyond this remainder the short series below would lose accuracy: such values come from
// std::sin. The remainder grows with n only as far as the step's own rounding carries it.
constexpr double largestRemainder = 1.0e-5;
} // namespace

VhPeriodicSine::VhPeriodicSine (double stepRadians) : step (stepRadians), direct (stepRadians)
{
    const double turnsPerSample = step / twoPiHigh;
    if (! std::isfinite (turnsPerSample))
        return;
    for (int p = 1; p <= longestPeriod && length == 0; ++p)
    {
        const double q = std::round (turnsPerSample * p);
        if (q >= 0.0 && std::abs (turnsPerSample * p - q) <= turnTolerance)
        {
            length = p;
            turns = (std::int64_t) q;
        }
    }
    if (length == 0)
        return;

    // 2 pi / period to about twice double precision: the division's remainder is exact.
    unitHigh = twoPiHigh / length;
    unitLow = (std::fma (-unitHigh, (double) length, twoPiHigh) + twoPiLow) / length;

    sines.resize ((size_t) length);
    cosines.resize ((size_t) length);
    for (int r = 0; r < length; ++r)
    {
        const double high = r * unitHigh;
        const double low = std::fma ((double) r, unitHigh, -high) + r * unitLow;
        const double s = std::sin (high), c = std::cos (high);
        sines[(size_t) r] = s + c * low;
        cosines[(size_t) r] = c - s * low;
    }
    // Whole and half turns have a sine of exactly zero, quarter turns a cosine of exactly zero:
    // the sums above leave a rounding residue there that would swamp the tiny values next to them.
    for (int quarter = 0; quarter < 4; ++quarter)
        if ((quarter * length) % 4 == 0)
        {
            const auto r = (size_t) (quarter * length / 4);
            sines[r] = quarter % 2 == 0 ? 0.0 : (quarter == 1 ? 1.0 : -1.0);
            cosines[r] = quarter % 2 == 1 ? 0.0 : (quarter == 0 ? 1.0 : -1.0);
        }
}

double VhPeriodicSine::valueAt (std::int64_t n, std::int64_t turnsIntoPeriod) const
{
    // n x step lies d away from the angle n x turns x 2 pi / period, whose sine and cosine are
    // those of the angle at (n x turns) mod period.
    const double x = (double) n * step;
    const auto r = (size_t) turnsIntoPeriod;
    double d;
    if (sines[r] != 0.0)
    {
        // The sine there is at least sin (2 pi / period) in size: d to about 1e-27 (the exact
        // product with the high part in one fused step, then the low part) is plenty.
        const double m = (double) n * (double) turns;
        d = std::fma (-m, unitHigh, x) - m * unitLow;
    }
    else
    {
        // Next to a zero crossing the value is d itself, however small: take x - h pi for the
        // h half turns with pi in three parts. x - h pi1 is exact (its two products differ by
        // less than a factor of two, and the rounding error of h pi1 is exact by the fused step).
        const auto halfTurns = (double) (2 * n * turns / length);
        const double p = halfTurns * piHigh;
        const double pError = std::fma (halfTurns, piHigh, -p);
        const double a = (x - p) - pError;
        const double q = halfTurns * piMiddle;
        const double qError = std::fma (halfTurns, piMiddle, -q);
        d = (a - q) - (qError + halfTurns * piLow);
    }
    if (! (std::abs (d) <= largestRemainder))
        return std::sin (x);
    const double d2 = d * d;
    return sines[r] * (1.0 - 0.5 * d2) + cosines[r] * (d - d * d2 * (1.0 / 6.0));
}

const double* VhPeriodicSine::values (std::int64_t start, int count)
{
    if (length == 0 || start < 0 || (start + count) > (std::int64_t (1) << 52) / std::max<std::int64_t> (1, turns))
        return direct.values (start, count);

    block.resize ((size_t) std::max (0, count));
    const auto advance = turns % length;
    auto r = (start % length) * advance % length;
    for (int i = 0; i < count; ++i)
    {
        block[(size_t) i] = valueAt (start + i, r);
        r += advance;
        if (r >= length)
            r -= length;
    }
    return block.data();
}

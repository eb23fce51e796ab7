#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <span>

/** std::remainder (radians, 2 pi): the angle moved by whole turns into -pi .. pi, a tie going to
    the even number of turns, bit for bit the same value. Phase unwrapping takes it per bin, and
    the library call costs several times the arithmetic below. */
inline double wrapToPi (double radians)
{
    constexpr double turn = 2.0 * std::numbers::pi;
    constexpr double halfTurn = std::numbers::pi; // turn / 2 exactly
    // Beyond this the quotient below stops being exact enough to correct by one turn.
    if (! (std::abs (radians) <= 0x1p40))
        return std::remainder (radians, turn);

    // Rounds the quotient to the nearest whole number (ties to even) by the float format itself, in
    // the default rounding mode that the program never leaves.
    constexpr double shifter = 0x1.8p52;
    const double turns = (radians / turn + shifter) - shifter;
    // radians - turns x turn is a multiple of the smaller of the two operands' units and lies within
    // a turn and a half, so the fused product and sum holds it exactly.
    double r = std::fma (-turns, turn, radians);
    // The rounded quotient may be one off where the true one lies next to a half: one turn more or
    // less then brings r into range (exactly, the two being within a factor of two).
    if (std::abs (r) >= halfTurn)
    {
        if (std::abs (r) > halfTurn)
            r -= std::copysign (turn, r);
        else if (std::fmod (turns, 2.0) != 0.0)
            r = -r;
    }
    // A zero remainder carries the sign of the angle.
    return r == 0.0 ? std::copysign (0.0, radians) : r;
}

/** wrapToPi of every value in place, bit for bit: eight at a time where the processor has 512-bit
    registers, four where it has 256-bit ones and fused multiply-adds, a value whose wrap needs more
    than the plain steps one at a time. */
void wrapEachToPi (std::span<double> radians);

/** std::polar (1.0, radians), bit for bit. A spectrum turned by a delay of 0 samples turns every
    bin by an angle of exactly 0, whose phasor is (1, 0) with the angle's sign of zero: it is made
    without a sine and a cosine per bin. */
inline std::complex<double> unitPhasor (double radians)
{
    return radians == 0.0 ? std::complex<double> (1.0, radians) : std::polar (1.0, radians);
}

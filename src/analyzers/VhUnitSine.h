#pragma once

#include <cmath>
#include <numbers>

/** sin(2 pi i / n): the one expression every unit sine table of the tones is made of, the table
    built into the program included, so that they hold the same bits. */
inline double vhUnitSine (int i, int n)
{
    return std::sin (2.0 * std::numbers::pi * i / n);
}

/** vhUnitSine (i, vhBuiltInSineLength) for i = 0 .. vhBuiltInSineLength - 1, made when the program
    was built (tools/MakeUnitSineTable.cpp): the analyses' usual length, whose 65,536 sines a fresh
    process would otherwise spend a millisecond on. */
constexpr int vhBuiltInSineLength = 65536;
extern const double vhBuiltInUnitSines[vhBuiltInSineLength];

#pragma once

/** The reading-not-taken marker of double fields. */
inline constexpr double vhNotMeasured = -999.0;

/** True for a reading that was taken: anything above -998. False for NaN too, so a reading that
    was taken but is undefined never passes for a number. */
constexpr bool vhIsMeasured (double reading)
{
    return reading > -998.0;
}

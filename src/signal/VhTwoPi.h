#pragma once

#include <numbers>

/** A whole turn in radians. */
inline constexpr double vhTwoPi = 2.0 * std::numbers::pi;

#pragma once

#include <algorithm>
#include <cmath>

/** A level of the dynamics measurement in dB: 20 log10 of the linear level, floored at -180 dB. */
inline double dynamicsLevelDb (double linear) { return 20.0 * std::log10 (std::max (1.0e-9, linear)); }

#pragma once

#include <cmath>

namespace testsupport
{
/** An amplitude ratio in dB: 20 log10 (ratio). */
inline double amplitudeDb (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

/** The amplitude ratio of a level in dB: 10^(dB / 20). */
inline double gainOfDb (double db)
{
    return std::pow (10.0, db / 20.0);
}
} // namespace testsupport

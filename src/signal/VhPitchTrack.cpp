/*
 * Converts between hertz and cents, 880 Hz giving 8100, and reads one frame of a track, an index
 * past either vector giving not a number.
 */
#include "signal/VhPitchTrack.h"

#include <cmath>
#include <limits>

double centsOfFrequency (double hz) noexcept
{
    return 1200.0 * std::log2 (hz / 440.0) + 6900.0;
}

double frequencyOfCents (double cents) noexcept
{
    return 440.0 * std::exp2 ((cents - 6900.0) / 1200.0);
}

double VhPitchTrack::centsAt (std::size_t i) const noexcept
{
    if (i < frequency.size() && i < confidence.size() && frequency[i] > 0.0f && confidence[i] > 0.5f)
        return centsOfFrequency (frequency[i]);
    return std::numeric_limits<double>::quiet_NaN();
}

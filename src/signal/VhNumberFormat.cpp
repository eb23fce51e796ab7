#include "signal/VhNumberFormat.h"

#include <cmath>

juce::String formatFixed (double value, int decimals)
{
    if (std::abs (value) < 0.5 * std::pow (10.0, -decimals))
        value = 0.0;

    return juce::String (value, decimals);
}

juce::String formatDb (double value, int decimals)
{
    return formatFixed (value, decimals) + " dB";
}

juce::String formatFrequency (double hz)
{
    if (hz < 1000.0)
        return formatFixed (std::round (hz), 0) + " Hz";
    const double khz = hz / 1000.0;
    if (hz >= 10000.0 || khz == std::floor (khz))
        return formatFixed (khz, 0) + " kHz";
    return formatFixed (khz, std::fmod (hz, 100.0) == 0.0 ? 1 : 2) + " kHz";
}

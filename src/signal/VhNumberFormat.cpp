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

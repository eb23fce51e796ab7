#include "verdicts/VhVerdictText.h"

#include <charconv>
#include <cmath>

namespace
{
juce::String toChars (double x, std::chars_format format, int precision)
{
    char buffer[400];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), x, format, precision);
    if (result.ec != std::errc())
        return {};
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

// A zero reads as "0" whatever its sign bit: the sign of a rounded-away value says nothing.
double unsignedZero (double x)
{
    return x == 0.0 ? 0.0 : x;
}
} // namespace

juce::String decimalsText (double x, int decimals)
{
    return toChars (x, std::chars_format::fixed, juce::jmax (0, decimals));
}

juce::String generalText (double x)
{
    return toChars (unsignedZero (x), std::chars_format::general, 6);
}

juce::String wholeText (double x)
{
    return toChars (unsignedZero (std::round (x)), std::chars_format::fixed, 0);
}

juce::String kHzText (double hz)
{
    const bool wholeKHz = std::isfinite (hz) && std::fmod (hz, 1000.0) == 0.0;
    const double khz = hz / 1000.0;
    return (wholeKHz ? generalText (khz) : decimalsText (khz, 1)) + " kHz";
}

juce::String percentOrTiny (double percent)
{
    if (percent < 0.001)
        return "< 0.001 %";
    return decimalsText (percent, percent < 1.0 ? 3 : 2) + " %";
}

bool latencyMismatch (double measured, int reported)
{
    return std::abs (measured - (double) reported) > 3.0;
}

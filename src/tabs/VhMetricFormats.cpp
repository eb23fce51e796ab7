/*
 * Turns single metric values into the short strings of the strip, rounding through formatFixed and
 * appending the unit.
 */
#include "tabs/VhMetricFormats.h"

#include "signal/VhNumberFormat.h"

#include <cmath>

juce::String metricSeconds (double x)
{
    if (! std::isfinite (x))
        return "-";
    return formatFixed (x, 2) + " s";
}

juce::String metricSignedDb (double x)
{
    // -0.04 becomes plain 0.0 here, so no minus sign reaches the text.
    const auto shown = std::abs (x) < 0.05 ? 0.0 : x;
    return (shown >= 0.05 ? "+" : "") + formatFixed (shown, 1) + " dB";
}

juce::String metricArrow (double from, double to, const juce::String& unit)
{
    return (formatFixed (from, 1) + " -> " + formatFixed (to, 1) + " " + unit).trimEnd();
}

juce::String metricMs (double samples, double sampleRate)
{
    // 480 samples at 48000 Hz give "10.0 ms"; the rate must not be zero.
    return formatFixed (samples * 1000.0 / sampleRate, 1) + " ms";
}

size_t nearestIndex (const std::vector<float>& values, double target)
{
    if (values.size() < 2)
        return 0;
    size_t best = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (std::abs (values[i] - target) < std::abs (values[best] - target))
            best = i;
    return best;
}

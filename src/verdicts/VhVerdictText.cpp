/*
 * Formats numbers into the phrases verdicts share, answering with notMeasuredText first where a
 * reading cannot be printed.
 */
#include "verdicts/VhVerdictText.h"

#include <cmath>

juce::String kHzText (double hz)
{
    if (! isPrintableReading (hz))
        return notMeasuredText;
    // 2000 Hz leaves no remainder and prints without decimals; 6300 leaves 300 and prints as 6.3.
    const bool wholeKHz = std::isfinite (hz) && std::fmod (hz, 1000.0) == 0.0;
    const double khz = hz / 1000.0;
    return (wholeKHz ? generalText (khz) : decimalsText (khz, 1)) + " kHz";
}

juce::String percentOrTiny (double percent)
{
    if (! isPrintableReading (percent))
        return notMeasuredText;
    if (percent < 0.001)
        return "< 0.001 %";
    return decimalsText (percent, percent < 1.0 ? 3 : 2) + " %";
}

juce::String dbBelowReferenceText (double levelDb, const juce::String& reference)
{
    if (! isPrintableReading (levelDb))
        return notMeasuredText;
    // The sign is carried by the word, so the number is printed without it; exactly 0 reads as
    // "below".
    return formatDb (std::abs (levelDb), 1) + (levelDb > 0.0 ? " above " : " below ") + reference;
}

bool latencyMismatch (double measured, int reported)
{
    // A difference of exactly 3 samples still matches: 67.0 measured against 64 reported passes,
    // 67.1 does not.
    return std::abs (measured - (double) reported) > 3.0;
}

juce::String unreadableLatencyText (double correlation, double strongestPathSamples)
{
    return "could not be read on this plugin: its output is mostly not a delayed copy of the input (coherence "
           + formatFixed (correlation, 2) + " at its strongest path, " + formatFixed (strongestPathSamples, 1) + " smp)";
}

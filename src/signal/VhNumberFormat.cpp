/*
 * Turns readings into display text. The public formatters reach one conversion routine through the
 * fixed, general and whole-number helpers, and it decides between digits and the not-measured
 * text. Signs and units are added afterwards by looking at the finished text, so they agree with
 * what was rounded.
 */
#include "signal/VhNumberFormat.h"

#include "core/VhNotMeasured.h"

#include <charconv>
#include <cmath>

const juce::String notMeasuredText ("n/a");

namespace
{
// A printed zero says nothing about the sign of what was rounded away: "-0.00" becomes "0.00".
juce::String withoutSignedZero (const char* begin, const char* end)
{
    if (begin < end && *begin == '-')
    {
        bool allZero = true;
        for (auto* p = begin + 1; p < end && allZero; ++p)
        {
            // The exponent's digits must not count: only the digits before it decide whether the
            // number is zero.
            if (*p == 'e' || *p == 'E')
                break;
            allZero = *p == '0' || *p == '.';
        }
        if (allZero)
            ++begin;
    }
    return juce::String (begin, (size_t) (end - begin));
}

juce::String readingChars (double x, std::chars_format format, int precision)
{
    if (! isPrintableReading (x))
        return notMeasuredText;
    // The largest double has 309 digits before the point, which leaves about 90 characters for
    // decimals; a text that does not fit ends as notMeasuredText.
    char buffer[400];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), x, format, precision);
    if (result.ec != std::errc())
        return notMeasuredText;
    return withoutSignedZero (buffer, result.ptr);
}
} // namespace

bool isPrintableReading (double value)
{
    return std::isfinite (value) && vhIsMeasured (value);
}

juce::String formatFixed (double value, int decimals)
{
    // The general form does not round to whole numbers, so 12.7 stays "12.7", while 0.3 is forced
    // to "0". NaN fails the comparison and passes through to become notMeasuredText.
    if (decimals <= 0)
        return generalText (std::abs (value) < 0.5 ? 0.0 : value);
    return decimalsText (value, decimals);
}

juce::String formatSignedFixed (double value, int decimals)
{
    if (! isPrintableReading (value))
        return notMeasuredText;
    const auto number = formatFixed (value, decimals);
    return number.startsWithChar ('-') ? number : "+" + number;
}

juce::String withUnit (const juce::String& number, const juce::String& unit)
{
    return number == notMeasuredText ? number : number + " " + unit;
}

juce::String formatDb (double value, int decimals)
{
    return withUnit (formatFixed (value, decimals), "dB");
}

juce::String formatSignedDbfs (double level)
{
    if (! isPrintableReading (level))
        return notMeasuredText;
    const auto number = formatFixed (level, 1);
    // -0.04 arrives here as "0.0", already without its minus, so the text comparison catches it.
    return (number.startsWithChar ('-') || number == "0.0" ? "" : "+") + number + " dBFS";
}

juce::String formatFrequency (double hz)
{
    if (! isPrintableReading (hz))
        return notMeasuredText;
    if (hz < 1000.0)
        return formatFixed (std::round (hz), 0) + " Hz";
    const double khz = hz / 1000.0;
    if (hz >= 10000.0 || khz == std::floor (khz))
        return formatFixed (khz, 0) + " kHz";
    return formatFixed (khz, std::fmod (hz, 100.0) == 0.0 ? 1 : 2) + " kHz";
}

juce::String decimalsText (double x, int decimals)
{
    return readingChars (x, std::chars_format::fixed, juce::jmax (0, decimals));
}

juce::String dataCellText (double x, int decimals)
{
    return isPrintableReading (x) ? decimalsText (x, decimals) : juce::String();
}

juce::String generalText (double x)
{
    return readingChars (x, std::chars_format::general, 6);
}

juce::String wholeText (double x)
{
    // Rounding first settles halves: 2.5 becomes 3, where to_chars alone would round the tie to
    // the even 2.
    return readingChars (std::round (x), std::chars_format::fixed, 0);
}

juce::String ratioNumberText (double ratio, int decimals)
{
    // An infinite ratio takes the "> 100" branch; NaN compares false and prints notMeasuredText.
    return ratio > steepestResolvedRatio ? "> " + wholeText (steepestResolvedRatio) : formatFixed (ratio, decimals);
}

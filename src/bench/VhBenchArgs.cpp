/*
 * Turns the text typed after bench options into numbers and builds the error sentence for a value
 * that cannot be used. The typed text is kept beside the number, so a later range check can quote
 * it exactly. Text that is no number becomes a marker, NaN or the smallest int, and the range
 * checks refuse it like any other bad value. An option must therefore be read through
 * VhOptionTexts before its check runs.
 */
#include "bench/VhBenchArgs.h"

#include "signal/VhAudioFileReader.h"

#include <cmath>
#include <limits>

namespace
{
/** Moves past the decimal digits at position i and returns how many there were. */
int skipDigits (const juce::String& text, int& i)
{
    const int start = i;
    while (i < text.length() && juce::CharacterFunctions::isDigit (text[i]))
        ++i;
    return i - start;
}

void skipSign (const juce::String& text, int& i)
{
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        ++i;
}

bool isWholeDecimalNumber (const juce::String& text)
{
    int i = 0;
    skipSign (text, i);
    int mantissaDigits = skipDigits (text, i);
    if (i < text.length() && text[i] == '.')
    {
        ++i;
        // Digits on both sides of the point count together, so "5." and ".5" pass while "." alone
        // does not.
        mantissaDigits += skipDigits (text, i);
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.length() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        skipSign (text, i);
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (skipDigits (text, i) == 0)
            return false;
    }
    // Leftover text refuses the whole: in "12abc" the scan stops at position 2 of 5.
    return i == text.length();
}

bool isWholeInteger (const juce::String& text)
{
    int i = 0;
    skipSign (text, i);
    return skipDigits (text, i) > 0 && i == text.length();
}

/** Whole numbers in full ("1048576", not the six significant digits of the stream form). */
juce::String numberText (double value)
{
    // The 1e15 limit keeps the cast well inside int64; NaN fails the comparison and takes the
    // plain form.
    return std::abs (value) < 1e15 && value == std::floor (value) ? juce::String ((juce::int64) value) : juce::String (value);
}

bool inRange (const VhOptionRange& range, double value)
{
    if (! std::isfinite (value))
        return false;
    const bool between = range.endsExcluded ? value > range.lowest && value < range.highest
                                            : value >= range.lowest && value <= range.highest;
    // The cast runs only once the value is known to lie between the ends. 3000 lies within the
    // --fft range but is refused here.
    return between && (! range.powerOfTwo || juce::isPowerOfTwo ((juce::int64) value));
}
} // namespace

juce::String VhBenchCursor::nextBenchArg()
{
    if (index + 1 < args.size())
        return args[++index];
    return {};
}

double strictRealValue (const juce::String& text)
{
    return isWholeDecimalNumber (text) ? text.getDoubleValue() : std::numeric_limits<double>::quiet_NaN();
}

double VhOptionTexts::real (const juce::String& option, const juce::String& text)
{
    // Stored before the reading, so that a refused text can still be quoted.
    texts.set (option, text);
    return strictRealValue (text);
}

int VhOptionTexts::integer (const juce::String& option, const juce::String& text)
{
    texts.set (option, text);
    constexpr int refused = std::numeric_limits<int>::min();
    // Eleven characters hold every int with its sign; a longer text is out of range anyway.
    if (! isWholeInteger (text) || text.length() > 11)
        return refused;
    const auto value = text.getLargeIntValue();
    // "2147483648" passes the length test with ten characters and is refused here; the smallest
    // int itself counts as refused too.
    return value > refused && value <= std::numeric_limits<int>::max() ? (int) value : refused;
}

juce::String VhOptionTexts::given (const juce::String& option, double value) const
{
    if (! texts.containsKey (option))
        return numberText (value);
    // An empty stored text means that the option was typed without a value, unlike a missing key.
    const auto text = texts[option];
    return text.isEmpty() ? juce::String ("nothing") : text;
}

juce::String checkOptionRange (const VhOptionRange& range, double value, const VhOptionTexts& texts)
{
    if (inRange (range, value))
        return {};
    const auto ends = range.endsExcluded ? " above " + numberText (range.lowest) + " and below "
                                         : " between " + numberText (range.lowest) + " and ";
    // For "--sr 12abc": "--sr needs a sample rate between 8000 and 768000 Hz (got 12abc)".
    return juce::String (range.option) + " needs " + range.what + ends + numberText (range.highest) + range.unit
           + " (got " + texts.given (range.option, value) + ")";
}

juce::String optionRangeText (const VhOptionRange& range)
{
    const auto values = range.endsExcluded ? "above " + numberText (range.lowest) + " and below " + numberText (range.highest)
                                           : numberText (range.lowest) + ".." + numberText (range.highest);
    return (range.powerOfTwo ? "a power of two " : "") + values + range.unit;
}

juce::String checkSampleRateOption (double sampleRate, const VhOptionTexts& texts)
{
    return checkOptionRange (sampleRateRange, sampleRate, texts);
}

juce::String checkFftSizeOption (int fftSize, const VhOptionTexts& texts)
{
    return checkOptionRange (fftSizeRange, fftSize, texts);
}

juce::String checkToneFrequencyOption (double frequency, double sampleRate, const VhOptionTexts& texts)
{
    // Built per call because the upper end follows the rate: at 48000 Hz a tone must stay below
    // 24000 Hz. A NaN rate refuses every frequency.
    return checkOptionRange ({ "--freq", "a tone frequency", 0.0, sampleRate / 2.0, " Hz", true }, frequency, texts);
}

juce::String checkTestLevelOption (double levelDb, const VhOptionTexts& texts)
{
    return checkOptionRange (testLevelRange, levelDb, texts);
}

juce::String checkAudioFileOption (const juce::File& file)
{
    const VhAudioFileReader reader (file);
    return reader.isOpen() ? juce::String() : reader.getError();
}

juce::String firstOptionProblem (std::initializer_list<juce::String> problems)
{
    // The order of the list decides which problem is told, so a check that others depend on
    // belongs first.
    for (const auto& problem : problems)
        if (problem.isNotEmpty())
            return problem;
    return {};
}

#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// Reading plain-text reports line by line.
namespace reportlines
{
/** The report's lines, without the line ends and the trailing empty line. */
inline juce::StringArray split (const juce::String& report)
{
    return juce::StringArray::fromLines (report.trimEnd());
}

/** The first line that starts with label, or empty text when none does. */
inline juce::String startingWith (const juce::StringArray& lines, const juce::String& label)
{
    for (const auto& line : lines)
        if (line.startsWith (label))
            return line;
    return {};
}

/** The number that follows the label in the line (0 when the label is missing). */
inline double valueAfter (const juce::String& line, const juce::String& label)
{
    return line.fromFirstOccurrenceOf (label, false, false).getDoubleValue();
}

/** The number that follows the label in the text, or NaN when the label is missing. */
inline double numberAfter (const juce::String& text, const juce::String& label)
{
    const int at = text.indexOf (label);
    return at < 0 ? std::numeric_limits<double>::quiet_NaN() : text.substring (at + label.length()).getDoubleValue();
}
} // namespace reportlines

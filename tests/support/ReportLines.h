#pragma once

#include <juce_core/juce_core.h>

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
} // namespace reportlines

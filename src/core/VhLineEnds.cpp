#include "core/VhLineEnds.h"

#include <string>

juce::String withCrLfLineEnds (const juce::String& text)
{
    // UTF-8 keeps CR and LF as single bytes that no other character contains.
    const std::string in = text.toStdString();
    std::string out;
    out.reserve (in.size() + in.size() / 8);
    char previous = 0;
    for (const char c : in)
    {
        if (c == '\n' && previous != '\r')
            out += '\r';
        out += c;
        previous = c;
    }
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

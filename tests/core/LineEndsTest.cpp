/*
 * Checks that withCrLfLineEnds puts a carriage return before each lone line feed and leaves other
 * text alone, first on small cases, then on a large text.
 */
#include "core/VhLineEnds.h"

#include <gtest/gtest.h>

TEST (LineEnds, LoneLineFeedsBecomeCrLfAndNothingElseChanges)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "", "" },
        { "no line end", "no line end" },
        { "a\nb\n", "a\r\nb\r\n" },
        { "a\r\nb\r\n", "a\r\nb\r\n" },
        { "\n\n", "\r\n\r\n" },
        { "mixed\r\nand\nlone\rCR", "mixed\r\nand\r\nlone\rCR" },
        { "\r\r\n", "\r\r\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (withCrLfLineEnds (c.in), juce::String (c.out)) << juce::String (c.in).replace ("\n", "\\n").replace ("\r", "\\r");

    // Characters beyond ASCII pass through whole.
    const auto text = juce::String::fromUTF8 ("Gain \xe2\x80\x94 6 dB\n\xc2\xb5s\n");
    EXPECT_EQ (withCrLfLineEnds (text), juce::String::fromUTF8 ("Gain \xe2\x80\x94 6 dB\r\n\xc2\xb5s\r\n"));
}

TEST (LineEnds, ALargeTextKeepsEveryLine)
{
    // The size of a chart's JSON: a quarter of a million short lines.
    juce::MemoryOutputStream lines;
    for (int i = 0; i < 250000; ++i)
        lines << i << "\n";
    const auto converted = withCrLfLineEnds (lines.toString());
    // Each of the 250000 lone line feeds gains one character, so the length grows by exactly that
    // number.
    EXPECT_EQ (converted.length(), lines.toString().length() + 250000);
    EXPECT_TRUE (converted.endsWith ("249999\r\n"));
    // The text ends in a line end, so splitting gives one more, empty line after the 250000
    // numbered ones.
    EXPECT_EQ (juce::StringArray::fromLines (converted).size(), 250001);
}

/*
 * Runs the parameter listing inside the test process with standard output captured, then checks
 * the exit code and the printed lines against fixed text. The tests rely on the layout that
 * "--texts" gives: n parameter rows come first and n lines of value texts follow, so the texts of
 * parameter i stand on line n + i. A test therefore settles the number of lines before it reads by
 * position. The tests share no state, as each call makes its own capture.
 */
#include "bench/VhBenchModes.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
struct Listing
{
    int exitCode;
    juce::StringArray lines;
};

Listing listParams (const juce::StringArray& args)
{
    // The capture has to stand before the mode prints, and its text is read while it is still
    // alive.
    CaptureStdout out;
    const int code = runListParamsMode (args);
    return { code, reportlines::split (out.text()) };
}
} // namespace

TEST (ListParams, ThirdPartyLimiterInOrderWithStepsAndTexts)
{
    const auto path = testplugins::zam ("ZaMaximX2").getFullPathName();
    const auto listing = listParams ({ "--texts", "--list-params", path });
    ASSERT_EQ (listing.exitCode, 0);

    // Nine parameters, then nine lines of value texts.
    const char* names[] = { "Buffer Size", "Sample Rate", "Latency", "Current Program", "Release",
                            "Output Ceiling", "Threshold", "Gain Reduction", "Output Level" };
    ASSERT_EQ (listing.lines.size(), 18) << listing.lines.joinIntoString ("\n");
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE (listing.lines[i].startsWith ("[" + juce::String (i) + "]  " + names[i] + "  =  ")) << listing.lines[i];

    // A discrete parameter shows its steps, a read-only meter is marked, a plain knob shows neither.
    EXPECT_TRUE (listing.lines[0].endsWith (")  steps 32768  not-automatable")) << listing.lines[0];
    EXPECT_EQ (listing.lines[4], "[4]  Release  =  25.000000   (norm 0.242)");
    EXPECT_TRUE (listing.lines[7].endsWith ("(norm 0.000)  not-automatable")) << listing.lines[7];

    for (int i = 9; i < 18; ++i)
    {
        EXPECT_TRUE (listing.lines[i].startsWith ("   [" + juce::String (i - 9) + "] ")) << listing.lines[i];
        int separators = 0;
        // The search resumes three characters on, the length of " | ", so no separator counts
        // twice. Ten separators mean eleven texts.
        for (int at = listing.lines[i].indexOf (" | "); at >= 0; at = listing.lines[i].indexOf (at + 3, " | "))
            ++separators;
        EXPECT_EQ (separators, 10) << listing.lines[i];
    }
}

TEST (ListParams, OurEffectShowsStepsOnlyWhereTheyMean)
{
    const auto listing = listParams ({ "--list-params", testplugins::ours ("KeldaraTestEffect").getFullPathName(), "--texts" });
    ASSERT_EQ (listing.exitCode, 0);
    // An odd number of lines would round count down, and count + mode would then point at the
    // wrong line.
    ASSERT_EQ (listing.lines.size() % 2, 0);
    const int count = listing.lines.size() / 2;

    // Finds a row by its exact name: "[2]  Gain  =  ..." is cut to "Gain  =  ...", and the "  =  "
    // in the comparison keeps a longer name such as "Gain Reduction" from matching. A name that is
    // missing gives -1, so the result is checked before it serves as an index.
    const auto row = [&] (const juce::String& name) {
        for (int i = 0; i < count; ++i)
            if (listing.lines[i].fromFirstOccurrenceOf ("]  ", false, false).startsWith (name + "  =  "))
                return i;
        return -1;
    };
    const int mode = row ("Mode"), bypass = row ("Bypass"), gain = row ("Gain"), delay = row ("Delay");
    ASSERT_TRUE (mode >= 0 && bypass >= 0 && gain >= 0 && delay >= 0) << listing.lines.joinIntoString ("\n");

    // A 23-way choice and a switch show their steps; a continuous knob and a 131073-step
    // counter that is not declared discrete show none.
    EXPECT_EQ (listing.lines[mode], "[" + juce::String (mode) + "]  Mode  =  Wire   (norm 0.000)  steps 23");
    EXPECT_TRUE (listing.lines[bypass].endsWith ("(norm 0.000)  steps 2")) << listing.lines[bypass];
    EXPECT_TRUE (listing.lines[gain].endsWith (")")) << listing.lines[gain];
    EXPECT_TRUE (listing.lines[delay].endsWith (")")) << listing.lines[delay];

    // The choice's texts at 0, 0.1 .. 1: the nearest of its 23 entries.
    const auto texts = juce::StringArray::fromTokens (listing.lines[count + mode].fromFirstOccurrenceOf ("] ", false, false), "|", {});
    ASSERT_EQ (texts.size(), 11) << listing.lines[count + mode];
    EXPECT_EQ (texts[0].trim(), "Wire");
    EXPECT_EQ (texts[5].trim(), "Hang");
    EXPECT_EQ (texts[10].trim(), "Expensive Silence");
}

TEST (ListParams, FailuresAndTheLastPathWins)
{
    struct Case { juce::StringArray args; int code; juce::String firstLine; };
    const auto limiter = testplugins::zam ("ZaMaximX2").getFullPathName();
    // The capital in "Native:" shows that the prefix is matched whatever its case. In the last row
    // the first path does not exist, so exit code 0 shows that it was given up for the later one.
    const Case cases[] = {
        { { "--list-params" }, 1, "error: File not found:" },
        { { "--list-params", "Native:Reverb" }, 1, "error: native: sources are not available in this build" },
        { { "--list-params", "/nowhere/x.vst3", "--list-params", limiter }, 0, "[0]  Buffer Size  =  " },
    };
    for (const auto& c : cases)
    {
        const auto listing = listParams (c.args);
        EXPECT_EQ (listing.exitCode, c.code);
        // JUCE returns an empty string for an index past the end, so a run that prints nothing
        // fails here instead of crashing.
        EXPECT_TRUE (listing.lines[0].startsWith (c.firstLine)) << listing.lines[0];
    }
    const auto withParam = listParams ({ "--list-params", limiter, "--param", "Release=1" });
    EXPECT_EQ (withParam.exitCode, 1) << "--param would change nothing here";
    EXPECT_EQ (withParam.lines[0], "error: unknown option \"--param\" (--list-params takes --texts)");
}

// The transport and notes counters count every sample that is not finite, infinite ones as much as
// NaN: the bench lines and the report lines that flag them name both.
#include "mainwindow/VhHelpTexts.h"
#include "support/SoftwareResultLines.h"

#include <gtest/gtest.h>

// Both texts are built from one hand-filled result, so no plug-in runs here. The flags are set
// first, then cleared on a copy, which shows that the wording follows the flags and is not fixed
// text.
TEST (NonFiniteOutputTexts, TransportAndNotesLinesNameInfinityBesideNaN)
{
    VhSoftwareResult broken;
    broken.pluginName = "Subject";
    broken.sampleRate = 48000.0;
    broken.instrument = true;
    broken.tpTested = true;
    broken.tpNonFinite = true;
    broken.notesTested = true;
    broken.notesNonFinite = true;

    const auto bench = softwarelines::bench (broken);
    const auto report = softwarelines::report (broken);
    struct Case { const char* what; juce::String line; const char* flag; };
    // The two outputs spell the flag differently: the bench adds "  NAN/INF" in capitals after two
    // spaces, the report adds ", NaN/inf output" as a clause. A change to either wording has to be
    // made here too.
    const Case cases[] {
        { "bench transport", reportlines::startingWith (bench, "transport:"), "  NAN/INF" },
        { "bench notes", reportlines::startingWith (bench, "notes:"), "  NAN/INF" },
        { "report transport", reportlines::startingWith (report, "- Transport:"), ", NaN/inf output" },
        { "report notes", reportlines::startingWith (report, "- Notes:"), ", NaN/inf output" },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (c.line.contains (c.flag)) << c.what << ": " << c.line;

    // Output that stayed finite carries no such flag.
    auto clean = broken;
    // The copy keeps tpTested and notesTested set, so only the two non-finite flags differ from
    // the case above.
    clean.tpNonFinite = clean.notesNonFinite = false;
    // Every bench line is searched, in any letter case, so the plug-in name must not contain "nan"
    // either; "Subject" does not.
    for (const auto& line : softwarelines::bench (clean))
        EXPECT_FALSE (line.containsIgnoreCase ("nan")) << line;
    for (const auto& line : softwarelines::report (clean))
        EXPECT_FALSE ((line.startsWith ("- Transport:") || line.startsWith ("- Notes:")) && line.contains ("NaN")) << line;
}

TEST (NonFiniteOutputTexts, ExtremesHelpNamesInfinityBesideNaN)
{
    const auto help = helpFor ("EXTREMES").explanation;
    // The opening bracket pins the end of the phrase: "Fails on NaN (" would not match.
    EXPECT_TRUE (help.contains ("Fails on NaN/inf (")) << help;
}

// Output that is NaN from the start leaves each test's sound comparison without a reference: the
// lines say so, and none of them calls the breakage each test then saw a fault of its own.
TEST (NonFiniteOutputTexts, OutputBrokenFromTheStartIsNotComparedTestByTest)
{
    VhSoftwareResult broken;
    broken.pluginName = "Subject";
    broken.testFailure = { "", "", "", "", "", "", "" };
    // This flag changes the wording. tpNonFinite is set in the first test too, where the transport
    // line has to end up flagged; here the same line must read "not compared" instead.
    broken.nonFiniteOutput = true;
    broken.freshTested = broken.instTested = broken.saveTested = broken.tpTested = broken.bigTested = true;
    broken.instCloseBroken = broken.saveNonFinite = broken.tpNonFinite = broken.tpStaysBroken = true;
    // Even with a failure listed, the big buffers line is expected to read "pass" in the report.
    broken.bigFailures = { "2048 samples: NaN or infinity" };

    const auto bench = softwarelines::bench (broken);
    const auto report = softwarelines::report (broken);
    struct Case { juce::String line; const char* says; };
    // Counts that need no sound comparison stay in the text, such as "lost 0" and "leaks 0".
    const Case cases[] {
        { reportlines::startingWith (bench, "new session:"), "new session: not compared (NaN/inf output from the start)  lost 0" },
        { reportlines::startingWith (bench, "instances:"), "instances:   not compared (NaN/inf output from the start)  leaks 0" },
        { reportlines::startingWith (bench, "transport:"), "transport:   not compared (NaN/inf output from the start)" },
        { reportlines::startingWith (bench, "big buffers:"), "big buffers: not compared (NaN/inf output from the start)" },
        { reportlines::startingWith (report, "- New session:"), "- New session: sound not compared (NaN/inf output from the start) - pass" },
        { reportlines::startingWith (report, "- Two instances:"), "- Two instances: sound not compared (NaN/inf output from the start) - pass" },
        { reportlines::startingWith (report, "- Transport:"), "- Transport: sound not compared (NaN/inf output from the start) - pass" },
        { reportlines::startingWith (report, "- Big buffers:"), "- Big buffers: sound not compared (NaN/inf output from the start) - pass" },
    };
    // Whole lines are compared, so a leftover "  NAN/INF" after the expected text fails too.
    for (const auto& c : cases)
        EXPECT_EQ (c.line, c.says);
    EXPECT_TRUE (reportlines::startingWith (report, "- Autosave:").endsWith ("sound vs no saves not compared (NaN/inf output from the start) - pass"))
        << reportlines::startingWith (report, "- Autosave:");
    // Four per-test flags and one big buffer failure are set, yet the verdict must count 1
    // problem, the non-finite output itself.
    EXPECT_TRUE (reportlines::startingWith (bench, "verdict:").startsWith ("verdict:     1 problem: its output is NaN or infinite - "))
        << reportlines::startingWith (bench, "verdict:");
}

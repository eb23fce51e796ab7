// "--bench-checkup" as a user runs it: the program as a child process on our test plug-ins.
#include "support/AppProcess.h"
#include "support/CardPictures.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
struct CheckupRun
{
    // Stands for a run that gave no exit code: it is neither the 0 nor the 1 the tests below
    // expect.
    int exitCode = -1;
    juce::StringArray lines;
};

// Puts the mode switch in front, so a test passes just what follows it on the command line. The
// ending is checked with EXPECT because gtest's ASSERT macros need a void function, and this one
// returns a value.
CheckupRun checkup (std::vector<std::string> options)
{
    options.insert (options.begin(), "--bench-checkup");
    const auto r = appprocess::run (options, 120000);
    EXPECT_TRUE (r.ending.exited) << r.output;
    return { r.ending.exitCode, reportlines::split (r.output) };
}

// In report order, since expectReportLines pairs entry i with the i-th report line. The padding
// counts too: a label that loses its column blanks fails.
const char* const reportPrefixes[] { "plugin:   ", "rate:     ", "overall:  ", "  sound:  ",
                                     "  tone:   ", "  honest: ", "  robust: ", "  software: " };

// The eight report lines must start at index from and be the last of the output. With two lines
// ahead, from is 2 and the total must be exactly 10. A failed count ends this helper but not the
// calling test; StringArray gives an empty string for an index out of range, so later reads there
// fail without crashing.
void expectReportLines (const juce::StringArray& lines, int from)
{
    ASSERT_EQ (lines.size(), from + 8) << lines.joinIntoString ("\n");
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (lines[from + i].startsWith (reportPrefixes[i])) << lines[from + i];
}

// Normalised values of our effect's Mode (README: 23 modes).
const std::string nanMode = "Mode=" + std::to_string (9.0 / 22.0);
} // namespace

TEST (CheckupBenchMode, UsageAndBadRate)
{
    auto r = checkup ({});
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (r.lines, juce::StringArray ("usage: KELDARA --bench-checkup <path> [--sr 8000..768000 Hz] [--card out.png] [--type "
               "<type>|auto] [--param name=0..1]..."));

    // The message must quote the argument as typed, trailing letters included, not a number read
    // from its start.
    r = checkup ({ testplugins::oursPath ("KeldaraTestEffect"), "--sr", "12abc" });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (r.lines, juce::StringArray ("error: --sr needs a sample rate between 8000 and 768000 Hz (got 12abc)"));
}

TEST (CheckupBenchMode, EffectGetsTheEightReportLines)
{
    // TemporaryFile picks a name and creates nothing, so neither this folder nor "c" exists when
    // the program starts.
    juce::TemporaryFile folder;
    const auto card = folder.getFile().getChildFile ("c/card.png");
    const auto r = checkup ({ testplugins::oursPath ("KeldaraTestEffect"), "--sr", "44100", "--card", card.getFullPathName().toStdString() });
    EXPECT_EQ (r.exitCode, 0);
    expectReportLines (r.lines, 0);
    EXPECT_EQ (cardpictures::pngSize (card), juce::Point<int> (1920, 1080)) << "the card, its folder created";
    // TemporaryFile's own clean-up does not remove a folder that still has files in it.
    folder.getFile().deleteRecursively();
    EXPECT_EQ (r.lines[0], "plugin:   KeldaraTestEffect (VST3)");
    EXPECT_EQ (r.lines[1], "rate:     44100 Hz");
    EXPECT_NE (r.lines[7], "  software: not measured"); // the software tests ran in child copies
}

TEST (CheckupBenchMode, InstrumentIsGradedWithoutSignalMeasurements)
{
    // A card that cannot be written is an error after the report.
    juce::TemporaryFile blocker;
    // An ordinary file where the card's folder should be: no folder can be made there, so the
    // write must fail.
    blocker.getFile().replaceWithText ("x");
    const auto cardPath = blocker.getFile().getChildFile ("card.png").getFullPathName();
    auto r = checkup ({ testplugins::oursPath ("KeldaraTestInstrument"), "--card", cardPath.toStdString() });
    EXPECT_EQ (r.exitCode, 1);
    ASSERT_EQ (r.lines.size(), 9) << r.lines.joinIntoString ("\n");
    EXPECT_EQ (r.lines[8], "error: could not write " + cardPath + " (not a directory)");
    // The error line goes first, because expectReportLines wants the report to end the output.
    r.lines.removeRange (8, 1);
    expectReportLines (r.lines, 0);
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ (r.lines[i].fromFirstOccurrenceOf (":", false, false).trim(), "not measured") << r.lines[i];
    EXPECT_NE (r.lines[7], "  software: not measured");
    // The software tests are all that ran: their verdict is the overall one, word for word.
    EXPECT_EQ (r.lines[2].fromFirstOccurrenceOf (":", false, false).trim(), r.lines[7].fromFirstOccurrenceOf (":", false, false).trim());
}

TEST (CheckupBenchMode, ResonanceSuppressorPlanComesBeforeTheReport)
{
    const auto r = checkup ({ testplugins::oursPath ("KeldaraTestEffect"), "--sr", "16000", "--type", "res" });
    EXPECT_EQ (r.exitCode, 0);
    ASSERT_GE (r.lines.size(), 2);
    EXPECT_EQ (r.lines[0], "type:     Resonance suppressor");
    EXPECT_TRUE (r.lines[1].startsWith ("plan:     Resonance suppressor")) << r.lines[1];
    expectReportLines (r.lines, 2);
}

TEST (CheckupBenchMode, NonFiniteOutputIsGradedNotAnError)
{
    const auto r = checkup ({ testplugins::oursPath ("KeldaraTestEffect"), "--sr", "16000", "--param", nanMode });
    EXPECT_EQ (r.exitCode, 0);
    ASSERT_GE (r.lines.size(), 8);
    // Counting from the end allows lines ahead of the report. The check above keeps the start
    // index from going negative.
    expectReportLines (r.lines, r.lines.size() - 8);
    EXPECT_EQ (reportlines::startingWith (r.lines, "error: "), "");
}

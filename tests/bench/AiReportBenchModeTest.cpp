// "--ai-report" as a user runs it: the program as a child process on Debian's ZaMaximX2 and our
// test plug-ins. The runs use a low rate where the truth does not depend on it, to stay short.
#include "support/AppProcess.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
// The -1 is a code no test here expects, so a run that was never filled in cannot pass for a
// success or a reported error.
struct AiReportRun
{
    int exitCode = -1;
    std::string output;
};

// Puts the mode word before the caller's options, so the first of those is the plug-in's path. A
// run that did not exit by itself is recorded as a failure but does not stop the test; the
// caller's check of the exit code follows.
AiReportRun aiReport (std::vector<std::string> options)
{
    options.insert (options.begin(), "--ai-report");
    const auto r = appprocess::run (options, 180000);
    EXPECT_TRUE (r.ending.exited) << r.output;
    return { r.ending.exitCode, r.output };
}

/** A fresh folder for the written reports, removed at the end. */
struct AiReportFolder
{
    AiReportFolder() { folder.createDirectory(); }
    ~AiReportFolder() { folder.deleteRecursively(); }
    // getNonexistentChildFile only picks a free name, and the constructor then creates the folder.
    // Members are initialised before the constructor's body, so the name is ready although it is
    // declared last. The destructor also runs when an ASSERT leaves the test early.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("keldara_ai_report", "");
};

// Compares only the start of a line, so headings whose ends vary, such as the level and channel
// after "### Frequency response (", can still be counted.
int countStartingWith (const juce::StringArray& lines, const juce::String& start)
{
    int count = 0;
    for (const auto& line : lines)
        count += line.startsWith (start) ? 1 : 0;
    return count;
}

/** The headings of what the checkup measures, in the order a plug-in's block holds them. */
const char* const measuredSections[] { "### KELDARA verdicts",        "### Distortion (one tone)", "### Frequency response (",
                                       "### Honesty checks",          "### Stress tests",          "### Software tests",        "### CPU",
                                       "### Settings during the tests" };
} // namespace

TEST (AiReportBenchMode, UsageAndBadRate)
{
    auto r = aiReport ({});
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (r.output, "usage: KELDARA --ai-report <pathA> [--b <pathB>] [--sr 8000..768000 Hz] [--out file.md] [--param "
               "name=0..1]...\n");

    r = aiReport ({ testplugins::oursPath ("KeldaraTestEffect"), "--sr", "0" });
    EXPECT_EQ (r.exitCode, 1);
    // The output holds no "measuring" line, so the rate is refused before any measurement starts.
    EXPECT_EQ (r.output, "error: --sr needs a sample rate between 8000 and 768000 Hz (got 0)\n");
}

TEST (AiReportBenchMode, ZaMaximX2WrittenWithCrLfLineEnds)
{
    const auto zam = testplugins::zam ("ZaMaximX2");
    if (! zam.exists())
        GTEST_SKIP() << "zam-plugins are not installed";
    AiReportFolder scratch;
    const auto out = scratch.folder.getChildFile ("r.md");

    const auto r = aiReport ({ zam.getFullPathName().toStdString(), "--sr", "16000", "--out", out.getFullPathName().toStdString() });
    ASSERT_EQ (r.exitCode, 0) << r.output;

    // Read as bytes, so that the size, the line ends and a possible byte-order mark can be checked
    // as they are in the file.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (out.loadFileAsData (bytes));
    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes.getData()), bytes.getSize());
    // Counts the line feeds by how much shorter the text gets without them.
    const int lineFeeds = text.length() - text.removeCharacters ("\n").length();
    // With "a\r\nb\r\n" the text has 6 characters and 2 line feeds, which leaves 4, the length of
    // "a\nb\n". The program prints this count, not the size of the file.
    const int characters = text.length() - lineFeeds; // the report's own length, with "\n" line ends

    EXPECT_EQ (r.output, "measuring ZaMaximX2...\nwrote " + out.getFullPathName().toStdString() + " ("
                             + std::to_string (characters) + " chars)\n");
    EXPECT_EQ ((int) bytes.getSize(), characters + lineFeeds); // every character one byte: plain ASCII names
    EXPECT_TRUE (text.startsWith ("# KELDARA plugin measurement report\r\n\r\n## Your task\r\n")); // no byte-order mark
    // With the pairs removed, a lone CR is found as well as a lone LF.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "a line end other than CR LF";

    // Trimmed at the end first, so the last entry is the closing line and not an empty one.
    const auto lines = juce::StringArray::fromLines (text.trimEnd());
    EXPECT_EQ (countStartingWith (lines, "## Plugin A: ZaMaximX2"), 1);
    for (const auto* heading : measuredSections)
        EXPECT_EQ (countStartingWith (lines, heading), 1) << heading;
    EXPECT_EQ (countStartingWith (lines, "- Software: ["), 1);
    // With a single plug-in there is nothing to compare, so neither of the two comparison sections
    // may appear.
    EXPECT_EQ (countStartingWith (lines, "## Head to head"), 0);
    EXPECT_EQ (countStartingWith (lines, "## A vs B null test"), 0);
    EXPECT_EQ (lines[lines.size() - 1], "End of report. Measured with KELDARA - free at keldara.example");
}

TEST (AiReportBenchMode, ASilentPluginsResponseAndControlsAreNotMeasured)
{
    // Our effect in Mode Silence (the 21st of 23) puts out zeros: its sweep has no gain, shape or
    // phase, and no control move can show what the control does to the sound.
    AiReportFolder scratch;
    const auto out = scratch.folder.getChildFile ("silent.md");
    // The 21st choice has index 20, and 22 steps span the range 0 to 1, hence 20 / 22. to_string
    // rounds it to 0.909091, far closer to that choice than to its neighbours about 0.045 away.
    const auto r = aiReport ({ testplugins::oursPath ("KeldaraTestEffect"), "--param", "Mode=" + std::to_string (20.0 / 22.0),
                               "--sr", "16000", "--out", out.getFullPathName().toStdString() });
    ASSERT_EQ (r.exitCode, 0) << r.output;
    const auto lines = juce::StringArray::fromLines (out.loadFileAsString());

    const int response = lines.indexOf ("### Frequency response (sine sweep at -12.0 dBFS, channel left)");
    ASSERT_GE (response, 0) << out.loadFileAsString();
    EXPECT_EQ (lines[response + 1], "- Gain, shape, delay and phase not measured (silent output): every point of the sweep came "
                                    "back more than 100 dB below the input");
    // The empty line directly after the reason shows that the section ends there and no figures
    // follow it.
    EXPECT_EQ (lines[response + 2], "");

    const auto knobs = reportlines::startingWith (lines, "- NOT MEASURED (silent output): ");
    EXPECT_TRUE (knobs.startsWith ("- NOT MEASURED (silent output): 21 of the moved controls left the output silent")) << knobs;
    // Silence does not count as a failure at the extremes; the level is given as below the floor
    // instead of as a number.
    EXPECT_EQ (reportlines::startingWith (lines, "- Extremes: "), "- Extremes: 0 failures, loudest output below the measurement floor (< -140 dB)");
    // Texts that would pass judgement on a control or state a gain, which silent output gives no
    // ground for.
    for (const char* claim : { "- NOT JUDGED:", "changed nothing", "Gain at 1 kHz", "| 1.00 kHz" })
        EXPECT_FALSE (out.loadFileAsString().contains (claim)) << claim;
}

TEST (AiReportBenchMode, TwoPluginsComparedAfterTheirBlocks)
{
    // Without "--out" the report itself goes to the output, after the progress lines and with
    // plain "\n" line ends.
    const auto r = aiReport ({ testplugins::oursPath ("KeldaraTestEffect"), "--b", testplugins::oursPath ("KeldaraTestSettingsFew"), "--sr", "16000" });
    ASSERT_EQ (r.exitCode, 0);
    const juce::String text (r.output);
    EXPECT_TRUE (text.startsWith ("measuring KeldaraTestEffect...\nmeasuring KeldaraTestSettingsFew...\n"
                                  "# KELDARA plugin measurement report\n\n## Your task\n"));
    EXPECT_FALSE (text.contains ("\r"));
    const auto lines = juce::StringArray::fromLines (text);
    // Each plug-in has its own full block, so every heading comes twice.
    for (const auto* heading : measuredSections)
        EXPECT_EQ (countStartingWith (lines, heading), 2) << heading;
    const int a = lines.indexOf ("## Plugin A: KeldaraTestEffect");
    const int b = lines.indexOf ("## Plugin B: KeldaraTestSettingsFew");
    const int headToHead = lines.indexOf ("## Head to head: A = KeldaraTestEffect, B = KeldaraTestSettingsFew");
    const int nullTest = lines.indexOf ("## A vs B null test");
    // indexOf gives -1 for a missing line. As the first index must be at least 0 and each later
    // one larger, this checks that all four are present as well as in order.
    EXPECT_TRUE (a >= 0 && a < b && b < headToHead && headToHead < nullTest) << a << " " << b << " " << headToHead << " " << nullTest;
    EXPECT_EQ (countStartingWith (lines, "## A vs B null test"), 1);
    EXPECT_TRUE (text.endsWith ("End of report. Measured with KELDARA - free at keldara.example\n"));
}

TEST (AiReportBenchMode, InstrumentGetsOnlyItsSoftwareTests)
{
    const auto r = aiReport ({ testplugins::oursPath ("KeldaraTestInstrument") });
    ASSERT_EQ (r.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (juce::String (r.output));
    EXPECT_EQ (lines[0], "measuring KeldaraTestInstrument...");
    const int header = lines.indexOf ("## Plugin A: KeldaraTestInstrument");
    ASSERT_GE (header, 0);
    // Counts on a fixed layout: the software line is the fifth after the heading and an empty line
    // ends the block. A line added to that block moves both checks.
    EXPECT_TRUE (lines[header + 5].startsWith ("- Software: [")) << lines[header + 5];
    EXPECT_TRUE (lines[header + 6].isEmpty());
    EXPECT_EQ (countStartingWith (lines, "### Software tests"), 1);
    EXPECT_EQ (countStartingWith (lines, "- Instrument: played notes instead of a signal; "), 1);
    // Shorter starts than in measuredSections, so a variant of these headings with another ending
    // would be caught too.
    for (const auto* heading : { "### Distortion", "### Frequency response", "### Honesty checks", "### Stress tests", "### CPU" })
        EXPECT_EQ (countStartingWith (lines, heading), 0) << heading;
}

TEST (AiReportBenchMode, UnwritableOutputIsAnError)
{
    AiReportFolder scratch;
    // A plain file stands where the report's folder would have to be, so the write fails whatever
    // rights the user has.
    const auto blocker = scratch.folder.getChildFile ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    const auto path = blocker.getChildFile ("r.md").getFullPathName().toStdString();

    const auto r = aiReport ({ testplugins::oursPath ("KeldaraTestInstrument"), "--out", path });
    EXPECT_EQ (r.exitCode, 1);
    // The plug-in is measured before the report is written, so the progress line comes first. The
    // whole output is compared, which shows that the report is not printed in place of the file.
    EXPECT_EQ (r.output, "measuring KeldaraTestInstrument...\nerror: could not write " + path + " (not a directory)\n");
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // no temporary file left
}

// "--ui-shot" with "--ai-out" as the built program runs it: the markdown report beside the picture,
// a report that cannot be written, and the "export" pose.
#include "support/AppProcess.h"
#include "support/DisplayPresent.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Milliseconds for a whole run of the program, including the measurement in the first test.
constexpr int reportShotLimitMs = 90000;

// Our test effect as a plain +6 dB gain: Mode is choice 1 of 23 (1 / 22), Gain spans -120..24 dB
// linearly, so +6 dB is 126 / 144.
const std::vector<std::string> effectAtPlus6Db { "--param", "Mode=0.0454545", "--param", "Gain=0.875" };

// Scale 1 is fixed here; the caller's options follow the picture's path and the scale.
appprocess::Result shot (const juce::File& png, std::vector<std::string> extra)
{
    std::vector<std::string> args { "--ui-shot", png.getFullPathName().toStdString(), "--scale", "1" };
    args.insert (args.end(), extra.begin(), extra.end());
    return appprocess::run (args, reportShotLimitMs);
}

bool contains (const std::string& text, const juce::String& part)
{
    return text.find (part.toStdString()) != std::string::npos;
}
} // namespace

TEST (UiShotReport, AMeasuredRunWritesTheReportWithCrLfBesideThePicture)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    const auto png = home.home().getChildFile ("shots/f.png");
    // The test does not create the "shots" folder itself before the run, although both files are
    // to go there.
    const auto md = home.home().getChildFile ("shots/f.md");

    std::vector<std::string> args { "--a", testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString() };
    // The parameters come after "--a" and its path, and ahead of "--measure", in the order a user
    // would type them.
    args.insert (args.end(), effectAtPlus6Db.begin(), effectAtPlus6Db.end());
    args.insert (args.end(), { "--tab", "FREQUENCY", "--measure", "--ai-out", md.getFullPathName().toStdString() });
    const auto result = shot (png, args);

    ASSERT_TRUE (result.ending.exited) << result.output;
    EXPECT_EQ (result.ending.exitCode, 0) << result.output;
    EXPECT_TRUE (contains (result.output, "wrote " + md.getFullPathName() + "\n")) << result.output;
    EXPECT_TRUE (png.existsAsFile());

    const auto text = md.loadFileAsString();
    ASSERT_TRUE (text.isNotEmpty());
    // Each CR LF pair is taken out first, so a line feed that is left over had no carriage return
    // before it.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    const auto at = text.indexOf ("- Gain at 1 kHz ");
    // Must stop here when the line is missing: the index would be -1 and the number would be read
    // from an unrelated place.
    ASSERT_GE (at, 0) << text;
    // The searched text is 16 characters long, so the substring starts at the number;
    // getDoubleValue reads that and ignores what follows it.
    EXPECT_NEAR (text.substring (at + 16).getDoubleValue(), 6.0, 0.05);
}

TEST (UiShotReport, AReportThatCannotBeWrittenFailsTheRunAndTheExportPoseIsKnown)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    const auto png = home.home().getChildFile ("shots/g.png");
    // A folder stands where the report should go.
    const auto blocked = home.home().getChildFile ("shots/blocked.md");
    // Also creates "shots" as the parent, so the picture has a folder to go to and only the report
    // is blocked.
    ASSERT_TRUE (blocked.createDirectory());

    const auto result = shot (png, { "--pose", "export", "--ai-out", blocked.getFullPathName().toStdString() });
    ASSERT_TRUE (result.ending.exited) << result.output;
    EXPECT_EQ (result.ending.exitCode, 1) << result.output;
    EXPECT_TRUE (contains (result.output, "error: could not write " + blocked.getFullPathName() + " (it is a folder)\n")) << result.output;
    // The run fails because of the report, so the exit code cannot show whether the pose was
    // accepted; the missing message does.
    EXPECT_FALSE (contains (result.output, "unknown pose")) << result.output;
    EXPECT_TRUE (png.existsAsFile()) << "the picture is written all the same";
}

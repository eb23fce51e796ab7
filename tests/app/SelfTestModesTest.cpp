// The two window self-tests as the built program runs them: "--test-tips" on displays of its own
// (a screen that shows the window, one too small to, one where another program has the front),
// and "--test-report-tabs" writing its first report, failing to write one, failing to load.
#include "support/AppProcess.h"
#include "support/DisplayPresent.h"
#include "support/PrivateDisplay.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <future>

namespace
{
constexpr int tipsLimitMs = 120000;
constexpr int reportLimitMs = 240000;

// Under the sanitizers the program runs several times slower. The tips script judges real time
// (a 500 ms dwell, presses within 700 ms) and the report waits for a full checkup, so these two
// runs mean something only in a plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif

int countOf (const std::string& text, const std::string& piece)
{
    int count = 0;
    for (auto at = text.find (piece); at != std::string::npos; at = text.find (piece, at + 1))
        ++count;
    return count;
}

std::string selfTestEffectPath()
{
    return testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString();
}
} // namespace

TEST (TipSelfTest, RowsFollowWhatTheDisplayLetsTheWindowHear)
{
    if (sanitizedBuild)
        GTEST_SKIP() << "judges real time: plain build only";
    testsupport::TemporaryHome home;
    testsupport::PrivateDisplay roomy (1920, 1080), tiny (640, 480), taken (1920, 1080);
    if (! roomy.started() || ! tiny.started() || ! taken.started())
        GTEST_SKIP() << "needs Xvfb";

    // A window manager names its active window on the root; this one is nobody's window, so
    // another program has the front for the whole run.
    const auto marked = appprocess::runProgram ("/usr/bin/xprop", { "-root", "-f", "_NET_ACTIVE_WINDOW", "32x", "-set",
                                                                   "_NET_ACTIVE_WINDOW", "0x1" },
                                                20000, { taken.variable() });
    ASSERT_EQ (marked.ending.exitCode, 0) << marked.output;

    const auto runOn = [] (const testsupport::PrivateDisplay& display) {
        return std::async (std::launch::async, [&display] {
            return appprocess::run ({ "--test-tips", selfTestEffectPath() }, tipsLimitMs, { display.variable() });
        });
    };
    // The script judges twenty situations' checks.
    constexpr int rows = 20;
    auto roomyRun = runOn (roomy), tinyRun = runOn (tiny), takenRun = runOn (taken);
    const auto shown = roomyRun.get(), offScreen = tinyRun.get(), behind = takenRun.get();

    // The window stands at (40, 40), 1440 x 900: whole on the big screen. Every situation is judged
    // (none VOID) and every row passes.
    ASSERT_TRUE (shown.ending.exited) << shown.output;
    EXPECT_EQ (shown.output.rfind ("  mode: REAL (events through the window), settled after ", 0), 0u) << shown.output;
    EXPECT_EQ (countOf (shown.output, "  PASS  "), rows) << shown.output;
    EXPECT_EQ (shown.ending.exitCode, 0) << shown.output;
    EXPECT_NE (shown.output.find ("  tips test: 0 FAIL rows, 0 VOID rows\n"), std::string::npos) << shown.output;
    for (const char* row : { "sweep down the whole rail -> no tip, not even for a frame",
                             "arrive on MEASURE and press within 700 ms -> no tip, not even for a frame",
                             "press and HOLD on a tab for 1.6 s -> no tip, not even for a frame",
                             "rest on a tab -> not yet after 500 ms", "rest on a tab -> tip on screen",
                             "rest on a tab -> sits beside the rail, off the other tabs",
                             "press while a tip is up -> tip gone",
                             "leave after that click and come back to rest -> a tip appears",
                             "tip up, move to the neighbour and rest (reading) -> tip on screen",
                             "click a footer chip: picker opens -> picker is open",
                             "picker open, wander and rest elsewhere -> no tip, not even for a frame",
                             "picker closes with the pointer resting -> no tip, not even for a frame",
                             "after the picker, leave and come back to rest -> a tip appears",
                             "click the empty slot card: browse picker opens -> picker is open",
                             "rest on the slot card -> a tip appears",
                             "a key while a tip is on its way -> no tip, not even for a frame",
                             "shortcuts sheet up, rest on a tab -> no tip, not even for a frame" })
        EXPECT_NE (shown.output.find (std::string ("  PASS  ") + row + "\n"), std::string::npos) << row << "\n" << shown.output;

    // Its centre (760, 490) lies off a 640 x 480 screen: no event can reach it there.
    ASSERT_TRUE (offScreen.ending.exited) << offScreen.output;
    EXPECT_EQ (offScreen.ending.exitCode, 1) << offScreen.output;
    EXPECT_EQ (offScreen.output.rfind ("  mode: NOT REACHABLE, settled after ", 0), 0u) << offScreen.output;
    EXPECT_NE (offScreen.output.find ("  ABORT: events cannot reach the window (screen locked or another Space?)\n"),
               std::string::npos)
        << offScreen.output;
    EXPECT_EQ (countOf (offScreen.output, "  PASS  ") + countOf (offScreen.output, "  FAIL  "), 0) << offScreen.output;

    // Another program in front says nothing about the tips: every row is VOID, none FAIL.
    ASSERT_TRUE (behind.ending.exited) << behind.output;
    EXPECT_EQ (countOf (behind.output, "  VOID  "), rows) << behind.output;
    EXPECT_EQ (countOf (behind.output, "  PASS  ") + countOf (behind.output, "  FAIL  "), 0) << behind.output;
    EXPECT_NE (behind.output.find ("  VOID  rest on a tab -> tip on screen   [window lost the front]\n"), std::string::npos)
        << behind.output;
    EXPECT_NE (behind.output.find ("  tips test: 0 FAIL rows, " + std::to_string (rows) + " VOID rows (rerun hands off)\n"),
               std::string::npos)
        << behind.output;
    EXPECT_EQ (behind.ending.exitCode, rows) << behind.output;
}

TEST (ReportTabSelfTest, FirstRunWritesItsReportWithCrLfOrFailsOnTheWrite)
{
    if (sanitizedBuild)
        GTEST_SKIP() << "waits for a full checkup: plain build only";
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    const auto out = home.home().getChildFile ("reports");
    // A folder below a plain file can be neither made nor written, whoever runs the test.
    const auto blocker = home.home().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    const auto unwritable = blocker.getChildFile ("reports");

    auto failing = std::async (std::launch::async, [&] {
        return appprocess::run ({ "--test-report-tabs", selfTestEffectPath(), unwritable.getFullPathName().toStdString() },
                                reportLimitMs);
    });

    appprocess::Running writing ({ "--test-report-tabs", selfTestEffectPath(), out.getFullPathName().toStdString() },
                                 appprocess::Running::Output::collect);
    const auto first = out.getChildFile ("01_OVERVIEW.md");
    ASSERT_TRUE (writing.waitForOutput (" s -> " + first.getFullPathName().toStdString() + "\n", reportLimitMs))
        << writing.output();
    EXPECT_EQ (writing.output().rfind ("run 1/12 OVERVIEW (LIVE streaming)\n", 0), 0u) << writing.output();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (first.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("# ")) << text;
    EXPECT_TRUE (text.contains ("KeldaraTestEffect") || text.contains ("Keldara Test Effect")) << text;
    EXPECT_GT (countOf (text.toStdString(), "\r\n"), 10);
    EXPECT_EQ (countOf (text.toStdString(), "\n"), countOf (text.toStdString(), "\r\n")) << "a lone line feed";

    const auto failed = failing.get();
    ASSERT_TRUE (failed.ending.exited) << failed.output;
    EXPECT_EQ (failed.ending.exitCode, 1) << failed.output;
    EXPECT_NE (failed.output.find ("\nerror: could not write " + unwritable.getChildFile ("01_OVERVIEW.md").getFullPathName().toStdString() + " (not a directory)\n"),
               std::string::npos)
        << failed.output;
}

TEST (ReportTabSelfTest, APlugInThatDoesNotLoadEndsTheTestAtOnce)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    const auto out = home.home().getChildFile ("reports");

    const auto result = appprocess::run ({ "--test-report-tabs", "/nonexistent/x.vst3", out.getFullPathName().toStdString() });
    ASSERT_TRUE (result.ending.exited) << result.output;
    EXPECT_EQ (result.ending.exitCode, 1);
    EXPECT_EQ (result.output.rfind ("plugin did not load: ", 0), 0u) << result.output;
    EXPECT_TRUE (out.isDirectory());
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles), 0);
}

// A plain start opens the window, a second plain start brings it to the front, --version and the
// bench modes pass it by, SIGTERM closes it in order.
#include "support/AppProcess.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"
#include "support/XdoTool.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>

namespace
{
std::string waitForWindow (pid_t pid, int limitMs = testsupport::eventLimitMs)
{
    return testsupport::waitForWindow (pid, limitMs);
}
} // namespace

TEST (MainWindowStart, PlainStartOpensTheWindowAndClosesWithExitCodeZero)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    appprocess::WindowCopyTurn turn;
    ASSERT_TRUE (turn.acquired()) << "another window copy kept running";
    testsupport::TemporaryHome home; // the window saves its settings at the end
    appprocess::Running app ({});
    ASSERT_GT (app.pid(), 0);

    auto window = waitForWindow (app.pid(), 30000);
    ASSERT_FALSE (window.empty()) << "no window titled KELDARA";

    // A second plain start of the same user on the same display brings the running window to the
    // front, says so and ends at once with exit code 0.
    auto second = appprocess::run ({}, 15000);
    EXPECT_TRUE (second.ending.exited);
    EXPECT_EQ (second.ending.exitCode, 0);
    EXPECT_EQ (second.output, "KELDARA already runs on this display; its window was brought to the front\n");
    EXPECT_EQ (waitForWindow (app.pid()), window);

    // "--version" and the bench modes never meet the running window.
    auto version = appprocess::run ({ "--version" }, 15000);
    EXPECT_EQ (version.ending.exitCode, 0);
    EXPECT_EQ (version.output, "KELDARA 1.3.0\n");
    auto usage = appprocess::run ({ "--bench-curve" }, 15000);
    EXPECT_EQ (usage.ending.exitCode, 1);
    EXPECT_EQ (usage.output.rfind ("error: ", 0), 0u) << usage.output;

    // Another user's scope (another private runtime folder) is not this window's: that start opens
    // a window of its own.
    testsupport::TemporaryHome otherUser;
    appprocess::Running other ({});
    EXPECT_FALSE (waitForWindow (other.pid(), 30000).empty()) << "the start of another scope handed over";
    ASSERT_EQ (::kill (other.pid(), SIGTERM), 0);
    EXPECT_FALSE (other.waitForEnd (10000).timedOut);

    ASSERT_EQ (::kill (app.pid(), SIGTERM), 0);
    auto ending = app.waitForEnd (10000);
    EXPECT_FALSE (ending.timedOut);
    EXPECT_TRUE (ending.exited) << "signal " << ending.signal;
    EXPECT_EQ (ending.exitCode, 0);
}

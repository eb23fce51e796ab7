// A plain start opens the window, a second plain start leaves it alone, SIGTERM closes it in order.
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

    // A second plain start hands over to the running copy and ends at once with exit code 0.
    auto second = appprocess::run ({}, 15000);
    EXPECT_TRUE (second.ending.exited);
    EXPECT_EQ (second.ending.exitCode, 0);
    EXPECT_EQ (waitForWindow (app.pid()), window);

    ASSERT_EQ (::kill (app.pid(), SIGTERM), 0);
    auto ending = app.waitForEnd (10000);
    EXPECT_FALSE (ending.timedOut);
    EXPECT_TRUE (ending.exited) << "signal " << ending.signal;
    EXPECT_EQ (ending.exitCode, 0);
}

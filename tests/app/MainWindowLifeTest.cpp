// The window as a child process on the display: its size limits, its bounds across starts, and
// closing it while a plug-in hangs in one of the program's threads.
#include "app/VhCrashLog.h"
#include "support/AppProcess.h"
#include "support/SavedSettings.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowCloseRequest.h"
#include "support/XdoTool.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>
#include <map>
#include <string>
#include <sys/wait.h>

namespace
{
constexpr int windowStartLimitMs = 30000;

bool withoutDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty();
}

/** Writes values into the settings file the program will read in the temporary home. */
void writeSettings (const testsupport::TemporaryHome& home, const std::vector<std::pair<juce::String, juce::String>>& values)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile file (home.configFolder().getChildFile ("KELDARA/KELDARA.settings"), options);
    for (const auto& [key, value] : values)
        file.setValue (key, value);
    ASSERT_TRUE (file.save());
}

/** Our effect's saved state in Hang mode: its block triggerBlock (counted from each preparation)
    sleeps for hangSeconds. */
juce::String hangingEffectState (int triggerBlock, int hangSeconds)
{
    juce::String error;
    auto effect = testplugins::load (testplugins::ours ("KeldaraTestEffect"), 48000.0, 512, error);
    EXPECT_NE (effect, nullptr) << error;
    if (effect == nullptr)
        return {};
    EXPECT_TRUE (testplugins::setByText (*effect, "Mode", "Hang"));
    EXPECT_TRUE (testplugins::setByText (*effect, "Trigger Block", juce::String (triggerBlock)));
    EXPECT_TRUE (testplugins::setByText (*effect, "Hang Seconds", juce::String (hangSeconds)));
    juce::MemoryBlock state;
    effect->getStateInformation (state);
    return state.toBase64Encoding();
}

/** The process's threads that sit in a sleep system call (nanosleep or clock_nanosleep, the first
    field of the kernel's syscall file), each with its count of voluntary context switches. */
std::map<juce::String, juce::String> sleepingThreads (pid_t pid)
{
    std::map<juce::String, juce::String> sleeping;
    for (const auto& task : juce::File ("/proc/" + juce::String (pid) + "/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto call = task.getChildFile ("syscall").loadFileAsString().upToFirstOccurrenceOf (" ", false, false);
        if (call != "35" && call != "230")
            continue;
        for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
            if (line.startsWith ("voluntary_ctxt_switches:"))
                sleeping[task.getFileName()] = line.fromFirstOccurrenceOf (":", false, false).trim();
    }
    return sleeping;
}

/** Watches for a thread that sleeps on and on: in a sleep call, without one wake-up over a
    stretch in which the idle pump would have woken fifty times. */
class LongSleepWatch
{
public:
    explicit LongSleepWatch (pid_t watched) : pid (watched) {}

    bool seen()
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now - earlierAt < 500)
            return false;
        const auto current = sleepingThreads (pid);
        for (const auto& [thread, switches] : current)
            if (auto it = earlier.find (thread); it != earlier.end() && it->second == switches && earlierAt != 0)
                return true;
        earlier = current;
        earlierAt = now;
        return false;
    }

private:
    pid_t pid;
    std::map<juce::String, juce::String> earlier;
    juce::uint32 earlierAt = 0;
};

/** The child has ended, left to be collected by its waitForEnd. */
bool hasEnded (pid_t pid)
{
    siginfo_t info {};
    return ::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

/** Asks the display to give the window a size, again until the window has it. */
::testing::AssertionResult takesSize (const std::string& window, int width, int height)
{
    const auto what = "the window to take " + std::to_string (width) + " x " + std::to_string (height);
    return testsupport::waitUntil (what, [&] {
        if (testsupport::windowSize (window) == juce::Point<int> (width, height))
            return true;
        testsupport::xdotool ({ "windowsize", juce::String (window), juce::String (width), juce::String (height) });
        return false;
    });
}

juce::int64 crashLogSize()
{
    return juce::File (appprocess::appPath()).getParentDirectory().getChildFile (VhCrashLog::fileName).getSize();
}
} // namespace

TEST (MainWindowLife, KeepsItsMinimumSizeAndOpensAgainWithItsLastBounds)
{
    if (withoutDisplay())
        GTEST_SKIP() << "needs a display";
    appprocess::WindowCopyTurn turn;
    ASSERT_TRUE (turn.acquired()) << "another window copy kept running";
    testsupport::TemporaryHome home;
    ASSERT_TRUE (testsupport::makeCloseRequestAtoms());

    {
        appprocess::Running app ({});
        const auto window = testsupport::waitForWindow (app.pid(), windowStartLimitMs);
        ASSERT_FALSE (window.empty());
        const auto first = testsupport::windowSize (window);
        EXPECT_EQ (first.x, 1440);
        EXPECT_GE (first.y, 900); // the content's 900 and the menu bar above it

        // On a loaded machine a first request has been seen to leave the window at its opening size
        // for good (the window still settling the bounds it opens with), so each size is asked again
        // until it holds.
        ASSERT_TRUE (takesSize (window, 1300, 850));
        // Below the minimum: the window comes back to at least 1100 x 800. A move after the request
        // shows when the display has handled it; the pointer then rests over the window. On a busy
        // machine the window may answer the size after the move and put back the position it
        // knew, so the move is asked again until it holds.
        testsupport::xdotool ({ "windowsize", juce::String (window), "1000", "700" });
        ASSERT_TRUE (testsupport::waitUntil ("the window to move", [&] {
            testsupport::xdotool ({ "windowmove", juce::String (window), "7", "9" });
            return testsupport::xdotool ({ "getwindowgeometry", "--shell", juce::String (window) }).find ("X=7\n") != std::string::npos;
        }));
        testsupport::xdotool ({ "mousemove", "100", "100" });
        EXPECT_TRUE (testsupport::waitNudgingThePointer ("the window to be at least 1100 x 800", [&] {
            const auto size = testsupport::windowSize (window);
            return size.x >= 1100 && size.y >= 800;
        }));

        ASSERT_TRUE (takesSize (window, 1200, 850));

        // Closed from the display rather than by a signal: the request reaches the program behind
        // the resize, so the bounds it stores are the last ones however busy the machine is.
        ASSERT_TRUE (testsupport::askWindowToClose (window));
        EXPECT_TRUE (testsupport::waitNudgingThePointer ("the program to end", [&] { return hasEnded (app.pid()); }));
        const auto ending = app.waitForEnd (20000);
        EXPECT_TRUE (ending.exited);
        EXPECT_EQ (ending.exitCode, 0);
    }
    EXPECT_TRUE (testsupport::settingsValue (home, "window.state").endsWith (" 1200 850")) << testsupport::settingsValue (home, "window.state");

    appprocess::Running again ({});
    const auto window = testsupport::waitForWindow (again.pid(), windowStartLimitMs);
    ASSERT_FALSE (window.empty());
    EXPECT_EQ (testsupport::windowSize (window), juce::Point<int> (1200, 850));
    ASSERT_EQ (::kill (again.pid(), SIGTERM), 0);
    EXPECT_EQ (again.waitForEnd (20000).exitCode, 0);
}

TEST (MainWindowLife, ClosingWhileThePluginHangsInTheIdlePumpEndsWithExitCodeZero)
{
    if (withoutDisplay())
        GTEST_SKIP() << "needs a display";
    appprocess::WindowCopyTurn turn;
    ASSERT_TRUE (turn.acquired()) << "another window copy kept running";
    testsupport::TemporaryHome home;

    // Restored into slot A at the start; the idle pump's thirtieth block sleeps for ten minutes.
    constexpr int hangSeconds = 600;
    writeSettings (home, { { "slot0.path", testplugins::ours ("KeldaraTestEffect").getFullPathName() },
                           { "slot0.state", hangingEffectState (30, hangSeconds) },
                           { "slot0.chain.n", "1" } });
    const auto crashLogBefore = crashLogSize();

    appprocess::Running app ({});
    ASSERT_FALSE (testsupport::waitForWindow (app.pid(), windowStartLimitMs).empty());
    LongSleepWatch hang (app.pid());
    ASSERT_TRUE (testsupport::waitUntil ("the idle pump to hang in the plug-in", [&] { return hang.seen(); }, windowStartLimitMs));

    const auto closedAt = juce::Time::getMillisecondCounter();
    ASSERT_EQ (::kill (app.pid(), SIGTERM), 0);
    const auto ending = app.waitForEnd (60000);
    EXPECT_FALSE (ending.timedOut);
    EXPECT_TRUE (ending.exited) << "signal " << ending.signal;
    EXPECT_EQ (ending.exitCode, 0);
    EXPECT_LT (juce::Time::getMillisecondCounter() - closedAt, (juce::uint32) hangSeconds * 1000u);
    EXPECT_EQ (crashLogSize(), crashLogBefore);
}

TEST (MainWindowLife, ClosingWhileThePluginHangsInAMeasurementEndsWithExitCodeZero)
{
    if (withoutDisplay())
        GTEST_SKIP() << "needs a display";
    appprocess::WindowCopyTurn turn;
    ASSERT_TRUE (turn.acquired()) << "another window copy kept running";
    testsupport::TemporaryHome home;

    // FREQUENCY at 384 kHz plays its sweep in about 4000 blocks; the block count starts again at
    // every preparation, so the idle pump before the run (at 48 kHz, about 100 blocks a second)
    // does not reach block 2000, and the run does.
    constexpr int hangSeconds = 600;
    writeSettings (home, { { "slot0.path", testplugins::ours ("KeldaraTestEffect").getFullPathName() },
                           { "slot0.state", hangingEffectState (2000, hangSeconds) },
                           { "slot0.chain.n", "1" },
                           { "m.overview", "0" },
                           { "m.tab", "0" },
                           { "m.tabLayout", "2" },
                           { "m.sampleRate", "384000" } });
    const auto crashLogBefore = crashLogSize();

    appprocess::Running app ({});
    const auto window = testsupport::waitForWindow (app.pid(), windowStartLimitMs);
    ASSERT_FALSE (window.empty());
    testsupport::xdotool ({ "windowfocus", "--sync", juce::String (window) });
    testsupport::xdotool ({ "key", "Return" });
    LongSleepWatch hang (app.pid());
    ASSERT_TRUE (testsupport::waitUntil ("the measurement to hang in the plug-in", [&] { return hang.seen(); }, windowStartLimitMs));

    const auto closedAt = juce::Time::getMillisecondCounter();
    ASSERT_EQ (::kill (app.pid(), SIGTERM), 0);
    const auto ending = app.waitForEnd (60000);
    EXPECT_FALSE (ending.timedOut);
    EXPECT_TRUE (ending.exited) << "signal " << ending.signal;
    EXPECT_EQ (ending.exitCode, 0);
    EXPECT_LT (juce::Time::getMillisecondCounter() - closedAt, (juce::uint32) hangSeconds * 1000u);
    EXPECT_EQ (crashLogSize(), crashLogBefore);
}

// The system's requests to quit: SIGTERM (a session's end, `kill`) and SIGHUP (the terminal the
// window was started from closes) both close the window in order.
TEST (MainWindowLife, AQuitSignalClosesTheWindowWithExitCodeZero)
{
    if (withoutDisplay())
        GTEST_SKIP() << "needs a display";
    appprocess::WindowCopyTurn turn;
    ASSERT_TRUE (turn.acquired()) << "another window copy kept running";
    for (const int signal : { SIGTERM, SIGHUP })
    {
        SCOPED_TRACE (signal);
        const testsupport::TemporaryHome home;
        appprocess::Running app ({});
        ASSERT_FALSE (testsupport::waitForWindow (app.pid(), windowStartLimitMs).empty());
        ASSERT_EQ (::kill (app.pid(), signal), 0);
        const auto ending = app.waitForEnd (20000);
        EXPECT_TRUE (ending.exited) << "signal " << ending.signal;
        EXPECT_EQ (ending.exitCode, 0);
    }
}

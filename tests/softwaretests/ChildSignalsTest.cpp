#include "softwaretests/VhChildSignals.h"
#include "softwaretests/VhChildWatchdog.h"
#include "softwaretests/VhPacedRender.h"
#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <thread>

namespace
{
// The death test's child re-runs the test binary, so the folder's name is fixed per build and test
// rather than random: both processes must find the same status file.
struct StatusFolder
{
    juce::File folder = juce::File (KELDARA_APP_PATH)
                            .getParentDirectory()
                            .getChildFile (juce::String ("child-signals-")
                                           + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    StatusFolder() { folder.createDirectory(); }
    ~StatusFolder() { folder.deleteRecursively (false); }
    juce::File status() const { return folder.getChildFile ("status.txt"); }
};

// Recurses until the stack runs out; the volatile frame keeps the compiler from turning it into a
// loop, and the limit (never reached) from calling it endless.
int recurse (int depth)
{
    volatile char frame[256];
    frame[0] = (char) depth;
    if (depth == std::numeric_limits<int>::max())
        return 0;
    return recurse (depth + 1) + frame[0];
}
} // namespace

TEST (ChildSignalsDeathTest, EachFatalSignalLeavesItsNumberAndExitCode70)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const struct
    {
        int signal;
        const char* status;
    } cases[] = {
        { SIGSEGV, "crash 11\n" }, { SIGBUS, "crash 7\n" }, { SIGABRT, "crash 6\n" },
        { SIGFPE, "crash 8\n" },   { SIGILL, "crash 4\n" },
    };
    for (const auto& c : cases)
    {
        const StatusFolder folder;
        EXPECT_EXIT (
            {
                vhchildsignals::install (folder.status());
                std::raise (c.signal);
                std::_Exit (0);
            },
            testing::ExitedWithCode (70), "")
            << c.status;
        EXPECT_EQ (folder.status().loadFileAsString(), c.status);
    }
}

TEST (ChildSignalsDeathTest, StackOverflowOnAPluginThreadIsCaught)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const StatusFolder folder;
    EXPECT_EXIT (
        {
            vhchildsignals::install (folder.status());
            std::thread plugin ([]
                                {
                                    vhchildsignals::useSignalStackOnThisThread();
                                    std::_Exit (recurse (0));
                                });
            plugin.join();
            std::_Exit (0);
        },
        testing::ExitedWithCode (70), "");
    EXPECT_EQ (folder.status().loadFileAsString(), "crash 11\n");
}

TEST (ChildSignalsDeathTest, StackOverflowOnThePacedRenderThreadIsCaught)
{
    // AUTOSAVE plays the plug-in on a paced thread of its own: a fault there is the plug-in's too.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const StatusFolder folder;
    EXPECT_EXIT (
        {
            vhchildsignals::install (folder.status());
            testfakes::FakePluginInstance plugin ("Deep");
            plugin.process = [] (juce::AudioBuffer<float>&) { std::_Exit (recurse (0)); };
            const std::vector<float> probe (48000, 0.0f);
            vhstress::PacedRender paced (plugin, probe, 48000.0);
            paced.startThread();
            while (! paced.done)
                juce::Thread::sleep (10);
            std::_Exit (0);
        },
        testing::ExitedWithCode (70), "");
    EXPECT_EQ (folder.status().loadFileAsString(), "crash 11\n");
}

TEST (ChildSignalsDeathTest, WatchdogEndsTheProcessWith71)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            ChildWatchdog watchdog (200);
            watchdog.startThread();
            for (;;)
                juce::Thread::sleep (50);
        },
        testing::ExitedWithCode (71), "");
}

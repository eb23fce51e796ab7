#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "mainwindow/VhSelfTestFlag.h"
#include "support/XErrors.h"

#include <csignal>
#include <cstdlib>

namespace
{
/** Ends every test with the process-wide flag of the self-test modes down, as a fresh process
    starts: a runner under test, or a fixture that builds the main component as one, sets it, and a
    later test in the same process would otherwise build its component in a self-test mode. */
struct SelfTestFlagLowered : ::testing::EmptyTestEventListener
{
    void OnTestEnd (const ::testing::TestInfo&) override { VhSelfTestFlag::set (false); }
};
} // namespace

// JUCE needs its message manager for plug-in hosting, timers and asynchronous calls; the test
// process's main thread plays the message thread.
int main (int argc, char** argv)
{
    // JUCE's message queue is a socket pair written without MSG_NOSIGNAL: a plug-in thread that
    // posts while the queue is being torn down at the end would otherwise kill a passed test.
    std::signal (SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new SelfTestFlagLowered);

    // The program keeps FFTW's plans in the user's cache folder. The tests, and the copies of the
    // program they start, keep theirs in the build folder instead: shared by the whole run, so
    // that each transform is planned once, and never in the real home. A test of the cache
    // itself points the variable elsewhere for its own child.
    setenv ("XDG_CACHE_HOME", KELDARA_TEST_CACHE_DIR, 1);

    // The tests that move the pointer and take the keyboard focus run on the display the test
    // script keeps for them (scripts/run-tests), before JUCE connects to one.
    const char* focusDisplay = std::getenv ("KELDARA_FOCUS_DISPLAY");
    if (std::getenv ("KELDARA_TEST_ON_FOCUS_DISPLAY") != nullptr && focusDisplay != nullptr && *focusDisplay != 0)
        setenv ("DISPLAY", focusDisplay, 1);

    juce::ScopedJuceInitialiser_GUI juce;
    testsupport::ignoreXErrorsLikeTheApplication();
    return RUN_ALL_TESTS();
}

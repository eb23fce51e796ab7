/*
 * Turns one command line into one run of the process: a bench measurement, a printed answer, the
 * software tests' child copy, the window or a self-test. Bench handlers run to their end inside
 * initialise, while the window and the tests are kept in members so that they outlast it and go on
 * under the message loop. When that loop ends, shutdown takes the members down and ends the
 * process with the stored exit code. A quit requested by the system first gives a busy window a
 * limited time to come to rest.
 */
#include "app/VhApplication.h"

#include "app/VhCrashLog.h"
#include "app/VhDisplayCheck.h"
#include "app/VhQuitRequest.h"
#include "app/VhStartRules.h"
#include "app/VhWindowCopyLock.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "core/VhChildCopies.h"
#include "core/VhMeasurementHeap.h"
#include "mainwindow/VhMainWindow.h"
#include "selftests/VhReportTabTest.h"
#include "selftests/VhTipTest.h"
#include "selftests/VhUiShotRunner.h"
#include "softwaretests/VhSoftwareChild.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuLookAndFeel.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{
// A start without a display is usually a bench run typed without its mode word.
int reportNoDisplay()
{
    std::cout << "error: the window needs a display and none could be opened (DISPLAY is not set or "
                 "cannot be reached); the bench modes run without one: "
              << benchModeWords().joinIntoString (", ") << "\n" << std::flush;
    return 1;
}
} // namespace

VhApplication::VhApplication() = default;
VhApplication::~VhApplication() = default;

// The framework's own single-copy lock is one per machine, whoever's and on whichever display its
// window is: the window rule takes the user's and display's lock instead (VhWindowCopyLock).
bool VhApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void VhApplication::initialise (const juce::String&)
{
    // Bench reports go to standard output line by line, also into a pipe or a file.
    std::setvbuf (stdout, nullptr, _IOLBF, BUFSIZ);
    vhSetUpMeasurementHeap();

    // Installed before dispatch, so that bench runs, which finish inside it, are covered as well
    // as the window.
    VhCrashLog::install (VhCrashLog::defaultFolder(), getApplicationVersion());
    applyPalette (housePalette());
    dispatch (getCommandLineParameterArray());
}

void VhApplication::dispatch (const juce::StringArray& args)
{
    const auto rule = chooseStartRule (args);

    if (auto handler = benchHandlerFor (args))
    {
        VhBenchInterrupt::install();
        // The whole measurement happens in this call, before the message loop starts; quit() then
        // makes the loop end as soon as it is entered.
        setApplicationReturnValue (exitCodeAfterReport (handler (args)));
        quit();
        return;
    }

    // Asked before the display and the running window: the answer is the same everywhere.
    if (const auto answer = versionOrHelpText (args, getApplicationVersion()); answer.isNotEmpty())
    {
        std::cout << answer << std::flush;
        endWithExitCode (exitCodeAfterReport (0));
        return;
    }

    if (rule == VhStartRule::softwareChild)
    {
        // A missing folder becomes a null File here, because getChildFile with an empty name would
        // give the working directory itself.
        auto folder = argumentAfter (args, modeWordOf (rule));
        runSoftwareChild (folder.isEmpty() ? juce::File()
                                           : juce::File::getCurrentWorkingDirectory().getChildFile (folder));
    }
    else if (rule == VhStartRule::window && ! displayAvailable())
    {
        endWithExitCode (reportNoDisplay());
    }
    else if (rule == VhStartRule::window && handOverToRunningWindow())
    {
        // The hand-over has already printed its outcome, so this copy ends with 0 even when the
        // running window did not answer.
        endWithExitCode (0);
    }
    else if (rule == VhStartRule::window)
    {
        // A signal that arrives while the window is being built waits in the pipe until the
        // message loop runs, when windowBusy can ask the finished window.
        VhQuitRequest::install ([this] { systemRequestedQuit(); });
        installHouseLook();
        mainWindow = std::make_unique<VhMainWindow> (getApplicationName());
    }
    else if (rule == VhStartRule::uiShot)
    {
        VhBenchInterrupt::install();
        installHouseLook();
        uiShot = std::make_unique<VhUiShotRunner> (parseUiShotArguments (args));
        // Set before begin(), so that a finish reported from inside it would already reach
        // endWithExitCode.
        uiShot->onFinished = [this] (int exitCode) { endWithExitCode (exitCode); };
        if (! uiShot->begin())
            endWithExitCode (1);
    }
    else if ((rule == VhStartRule::testTips || rule == VhStartRule::testReportTabs) && ! displayAvailable())
    {
        endWithExitCode (reportNoDisplay());
    }
    else if (rule == VhStartRule::testTips)
    {
        installHouseLook();
        tipTest = std::make_unique<VhTipTest> (argumentAfter (args, modeWordOf (rule)));
        tipTest->onFinished = [this] (int exitCode) { endWithExitCode (exitCode); };
    }
    else if (rule == VhStartRule::testReportTabs)
    {
        installHouseLook();
        // The plug-in path follows the mode word, the output folder follows the path.
        const auto at = args.indexOf (modeWordOf (rule));
        // An absolute folder argument replaces the working directory; a relative one is resolved
        // under it.
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[at + 2]);
        folder.createDirectory();
        reportTabTest = std::make_unique<VhReportTabTest> (args[at + 1], folder);
        reportTabTest->onFinished = [this] (int exitCode) { endWithExitCode (exitCode); };
        reportTabTest->startRun();
        reportTabTest->startTimer (VhReportTabTest::tickMs);
    }
}

// A plain start while this user's window runs on the same display brings that window to the
// front and says so; the command line itself is not handed over.
bool VhApplication::handOverToRunningWindow()
{
    // True from this function means that this copy must end. A start allowed beside others takes
    // no lock and goes on.
    if (allowsSecondCopy (getCommandLineParameters().trimStart()))
        return false;
    // The display is part of the lock, so one user can have a window on :0 and another on :1. The
    // member keeps the lock object alive after this function returns.
    windowCopyLock = std::make_unique<VhWindowCopyLock> (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}));
    if (windowCopyLock->isFirst())
    {
        windowCopyLock->answerDoorbell ([]
        {
            // Window calls belong on the message thread, so the answer is posted there whichever
            // thread the doorbell is heard on.
            juce::MessageManager::callAsync ([]
            {
                // The application is looked up when the posted call runs, not captured. The lock
                // is taken before the window is made, so an early ring can find mainWindow null
                // and is then dropped.
                auto* app = dynamic_cast<VhApplication*> (juce::JUCEApplicationBase::getInstance());
                if (app != nullptr && app->mainWindow != nullptr)
                {
                    app->mainWindow->setMinimised (false);
                    app->mainWindow->toFront (true);
                }
            });
        });
        return false;
    }
    const auto cameForward = windowCopyLock->askRunningCopyToComeForward();
    std::cout << (cameForward ? "KELDARA already runs on this display; its window was brought to the front\n"
                              : "KELDARA already runs on this display, but its window did not answer\n")
              << std::flush;
    return true;
}

void VhApplication::installHouseLook()
{
    ZuFonts::load();
    lookAndFeel = std::make_unique<ZuLookAndFeel>();
    // JUCE keeps only a bare pointer to the default look, so the member must own it until shutdown
    // has cleared that pointer.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

// quit() only asks the message loop to end: code after this call still runs, and shutdown reads
// the stored code later.
void VhApplication::endWithExitCode (int exitCode)
{
    setApplicationReturnValue (exitCode);
    quit();
}

// Without a window, as in the self-tests, nothing counts as busy and a requested quit goes ahead
// at once.
bool VhApplication::windowBusy()
{
    return mainWindow != nullptr && ! mainWindow->readyToQuit();
}

void VhApplication::systemRequestedQuit()
{
    if (windowBusy())
    {
        // The wait is polled rather than blocking, so the message loop keeps serving the window
        // while it comes to rest. With looks 20 ms apart, 3000 ms allows about 150 of them before
        // the quit goes ahead regardless.
        quitDeadline = juce::Time::getMillisecondCounter() + 3000;
        pollQuit();
    }
    else
    {
        quit();
    }
}

void VhApplication::pollQuit()
{
    if (windowBusy() && juce::Time::getMillisecondCounter() <= quitDeadline)
        juce::Timer::callAfterDelay (20, [app = this] { app->pollQuit(); });
    else
        quit();
}

void VhApplication::shutdown()
{
    // The window and the test objects go before the look and feel, since components still draw
    // with it while they exist.
    mainWindow.reset();
    uiShot.reset();
    tipTest.reset();
    reportTabTest.reset();
    if (lookAndFeel != nullptr) // only the window installed it; the bench modes never touch the desktop
    {
        // Cleared before the object is freed, otherwise JUCE would be left with a dangling
        // default.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        lookAndFeel.reset();
    }
    std::cout.flush();
    // _Exit below flushes no stdio buffers, so report text still held in one would be lost without
    // this.
    std::fflush (nullptr);
    vhchildcopies::endAll();
    // Ends the process without running static destructors or atexit handlers; whatever must happen
    // at the end has to stand above this line.
    std::_Exit (getApplicationReturnValue());
}

ZuPalette VhApplication::housePalette()
{
    return { { 0xff1b1b1b, 0xff252525, 0xff171717, 0xff2d2d2d, 0xff3d3d3d, 0xffffffff, 0xffaab7d6,
               0xffffffff, 0xffedcc8b, 0xffb0b0b0, 0xffd3d3d3, 0xffd9a24a, 0xffd4ba50, 0xffc25a44,
               0xff292732 },
             0.3f };
}

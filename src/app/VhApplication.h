#pragma once

#include "uikit/ZuPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VhMainWindow;
class VhReportTabTest;
class VhTipTest;
class VhUiShotRunner;
class VhWindowCopyLock;
class ZuLookAndFeel;

// The application object. From the command line it becomes the window, a headless bench tool,
// the software tests' child copy or a self-test; it installs the crash log, runs the orderly quit
// of the window and ends the process with the stored exit code.
class VhApplication : public juce::JUCEApplication
{
public:
    VhApplication();
    ~VhApplication() override;

    const juce::String getApplicationName() override { return "KELDARA"; }
    const juce::String getApplicationVersion() override { return "1.3.0"; }
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** One step of the quit wait: quits once the window is at rest or the deadline has passed,
        otherwise looks again 20 ms later. */
    void pollQuit();

    /** The house colours that the start applies before it looks at the command line. */
    static ZuPalette housePalette();

private:
    bool windowBusy();
    void dispatch (const juce::StringArray& args);
    void endWithExitCode (int exitCode);
    void installHouseLook();
    bool handOverToRunningWindow();

    juce::uint32 quitDeadline = 0;
    std::unique_ptr<VhWindowCopyLock> windowCopyLock;
    std::unique_ptr<ZuLookAndFeel> lookAndFeel; // outlives the window, which draws with it
    std::unique_ptr<VhMainWindow> mainWindow;
    std::unique_ptr<VhUiShotRunner> uiShot;
    std::unique_ptr<VhTipTest> tipTest;
    std::unique_ptr<VhReportTabTest> reportTabTest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VhApplication)
};

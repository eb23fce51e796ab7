#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "charts/VhTabs.h"

#include <functional>
#include <memory>
#include <optional>

class VhMainComponent;

// "--test-report-tabs": twelve runs, each with a fresh main component on the desktop and the same
// plug-in in slot A, one per page or tab of tabOrder. A run selects its tab, lets live analysis run
// where the tab streams live, runs a full checkup, lets live analysis resume and writes the
// markdown report into "<NN>_<NAME>.md" in the output folder. One line per run goes to standard
// output; onFinished gets 0 after the twelfth run, 1 after a load failure, a failed write or a run
// that took too long.
class VhReportTabTest : public juce::Timer
{
public:
    struct Run
    {
        const char* name;
        std::optional<VhTab> tab; // none: the component's starting page
    };
    static constexpr int runCount = 12;
    static constexpr int tickMs = 50;

    VhReportTabTest (juce::String pluginPath, juce::File outputFolder);
    ~VhReportTabTest() override;

    /** Called once, on the message thread, when the test has ended. */
    std::function<void (int exitCode)> onFinished;

    /** Begins the run at the current index. */
    void startRun();
    void timerCallback() override;

    static const std::array<Run, runCount>& tabOrder();
    /** "01_OVERVIEW.md" ... "12_MATERIAL.md": the run number with two digits, "_", its name. */
    static juce::String fileNameOf (int runIndex);

private:
    enum class Phase
    {
        settling,
        checkup,
        afterCheckup,
        written
    };

    void finish (int exitCode);
    void startLiveWhereAllowed();
    void writeReport();
    void setPhase (Phase next);

    juce::String pluginPath;
    juce::File outputFolder;
    std::unique_ptr<VhMainComponent> main;
    Phase phase = Phase::settling;
    juce::uint32 phaseStart = 0, runStart = 0;
    int runIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (VhReportTabTest)
};

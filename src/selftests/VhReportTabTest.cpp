/*
 * Writes one report file per run by driving a new main component through a small state machine.
 * startRun builds the component, loads the plug-in and enters the settling phase; timerCallback
 * then moves on through checkup, afterCheckup and written, and from there starts the next run or
 * ends the test. startRun doesn't start the timer, so the phases stand still until startTimer is
 * called on the object. Failures go through finish, which drops the component, so its callers
 * return at once.
 */
#include "selftests/VhReportTabTest.h"

#include "bench/VhBenchFrame.h"
#include "core/VhLineEnds.h"
#include "core/VhTextFileReplace.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhSelfTestFlag.h"

namespace
{
// Limit for one run, 10 minutes, not for the whole test.
constexpr juce::uint32 runLimitMs = 600000;
constexpr juce::uint32 settleMs = 4000;
constexpr juce::uint32 afterCheckupMs = 2000;
constexpr int windowWidth = 1440, windowHeight = 900;

juce::uint32 nowMs()
{
    return juce::Time::getMillisecondCounter();
}
} // namespace

VhReportTabTest::VhReportTabTest (juce::String path, juce::File folder)
    : pluginPath (std::move (path)), outputFolder (std::move (folder))
{
}

VhReportTabTest::~VhReportTabTest()
{
    stopTimer();
    main.reset();
}

const std::array<VhReportTabTest::Run, VhReportTabTest::runCount>& VhReportTabTest::tabOrder()
{
    // The position in this list gives both the run order and the file number. The first two
    // entries select no tab, so both report on the page a new component starts with.
    static const std::array<Run, runCount> order {{
        { "OVERVIEW", {} },
        { "OVERVIEW_AGAIN", {} },
        { "CURVE", VhTab::frequency },
        { "HARMONICS", VhTab::distortion },
        { "DYNAMICS", VhTab::compression },
        { "SCOPE", VhTab::waveform },
        { "NULL", VhTab::ab },
        { "PERF", VhTab::cpu },
        { "CHECKS", VhTab::honesty },
        { "STRESS", VhTab::stress },
        { "SOFTWARE", VhTab::software },
        { "MATERIAL", VhTab::yourAudio },
    }};
    return order;
}

juce::String VhReportTabTest::fileNameOf (int index)
{
    return juce::String (index + 1).paddedLeft ('0', 2) + "_" + tabOrder()[(size_t) index].name + ".md";
}

void VhReportTabTest::startRun()
{
    VhSelfTestFlag::set (true);
    // Dropped before the new one is built; assigning alone would have both components alive for a
    // moment.
    main.reset();
    main = std::make_unique<VhMainComponent>();
    main->setBounds (main->getX(), main->getY(), windowWidth, windowHeight);
    main->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    main->setVisible (true);

    juce::String error;
    if (! main->loadPluginIntoSlot (0, pluginPath, error))
    {
        benchPrint ("plugin did not load: " + error + "\n");
        return finish (1);
    }

    const auto& run = tabOrder()[(size_t) runIndex];
    if (run.tab.has_value())
        main->selectTab (*run.tab);
    startLiveWhereAllowed();

    setPhase (Phase::settling);
    // The run's clock starts here, so the time taken to load the plug-in doesn't count toward the
    // limit.
    runStart = phaseStart;
    benchPrint ("run " + juce::String (runIndex + 1) + "/" + juce::String (runCount) + " " + run.name
                + (main->liveControl().isOn() ? " (LIVE streaming)" : " (no stream here)") + "\n");
}

void VhReportTabTest::startLiveWhereAllowed()
{
    // Live analysis starts here only when asked; everything else of the self-test stays.
    main->liveControl().allowInSelfTest();
    main->liveControl().maybeStart();
    // Taken back at once, so the permission covers just the call above.
    main->liveControl().withdrawInSelfTest();
}

void VhReportTabTest::setPhase (Phase next)
{
    phase = next;
    phaseStart = nowMs();
}

void VhReportTabTest::timerCallback()
{
    if (main == nullptr)
        return;

    const auto now = nowMs();
    // The unsigned difference stays right even when the 32-bit millisecond counter wraps round to
    // 0 between the two readings.
    if (now - runStart > runLimitMs)
    {
        benchPrint ("TIMEOUT in run " + juce::String (runIndex + 1) + "\n");
        return finish (1);
    }

    switch (phase)
    {
        case Phase::settling:
            if (now - phaseStart > settleMs)
            {
                main->startCheckup (false);
                setPhase (Phase::checkup);
            }
            break;
        case Phase::checkup:
            // Both must hold: software results are there and nothing is being measured. A checkup
            // that doesn't get this far ends through the run limit above.
            if (! main->tab<VhSoftwareTab>().softwareResults().empty() && ! main->measurementRunning())
            {
                startLiveWhereAllowed();
                setPhase (Phase::afterCheckup);
            }
            break;
        case Phase::afterCheckup:
            if (now - phaseStart > afterCheckupMs)
                writeReport();
            break;
        case Phase::written:
            // The component is destroyed only once it reports that it is ready; this wait counts
            // toward the run limit as well.
            if (main->readyToQuit())
            {
                main.reset();
                if (++runIndex < runCount)
                    startRun();
                else
                    finish (0);
            }
            break;
    }
}

void VhReportTabTest::writeReport()
{
    const auto file = outputFolder.getChildFile (fileNameOf (runIndex));
    // A failed write ends the whole test with 1; the remaining runs are not tried.
    if (const auto written = writeTextFileReplacing (file, withCrLfLineEnds (main->exports().buildAiReport())); ! written)
    {
        benchPrint ("error: " + written.failureText (file.getFullPathName()) + "\n");
        return finish (1);
    }
    benchPrint ("  " + juce::String ((nowMs() - runStart) / 1000) + " s -> " + file.getFullPathName() + "\n");
    setPhase (Phase::written);
}

void VhReportTabTest::finish (int exitCode)
{
    stopTimer();
    main.reset();
    // Called last, when the timer has stopped and the component is gone.
    if (onFinished)
        onFinished (exitCode);
}

// Measurement runs of the real main component over our test plug-ins (and one zam plug-in), with
// the settings in a temporary home. The component is built as the self-test runners build it, so
// that loading a plug-in starts neither a checkup nor live analysis; the live tests build it as
// the window does.
#include <gtest/gtest.h>

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "panels/VhMessage.h"
#include "support/Appended.h"
#include "support/RepaintRecorder.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowOverlays.h"
#include "support/WindowPointer.h"

#include <atomic>
#include <cmath>
#include <set>
#include <thread>

namespace
{
// Fixture for runs of the main component. A test calls build(), fills slots with load() and set(),
// then starts a run and pumps messages until it is over. A job's results reach the tabs through
// the message thread, so they can be read only after that wait.
struct MainRuns : ::testing::Test
{
    // Declared before main, so the temporary home stands before any component is created and is
    // removed after the component has gone.
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> main;

    // The component goes here, before any member is destroyed, while home is still in place.
    ~MainRuns() override { main.reset(); }

    // Must come first in a test: main is null until then, and slot(), load(), set() and measure()
    // all go through it. With false the component is built as the window builds it, so a load
    // starts a checkup and live analysis may come on.
    void build (bool asSelfTest = true)
    {
        // The flag is raised only around the constructor and lowered straight after, so it does
        // not leak into whatever else runs in this process.
        VhSelfTestFlag::set (asSelfTest);
        main = std::make_unique<VhMainComponent>();
        VhSelfTestFlag::set (false);
        // What the constructor posted is handled before the test changes parameters or loads
        // anything.
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
        // Short sweeps: the truths below do not depend on their length.
        auto curveParams = main->tab<VhFrequencyTab>().curveParams();
        curveParams.sweepSeconds = 1.0;
        curveParams.tailSeconds = 0.5;
        main->tab<VhFrequencyTab>().setCurveParams (curveParams);
    }

    // The slot pointer is dereferenced unchecked, so i must be the index of an existing slot; the
    // tests use 0 and 1.
    VhPluginSlot& slot (int i) { return *main->tabContext().pluginSlots().getSlot (i); }

    void load (int i, const juce::File& bundle)
    {
        juce::String error;
        // A failed ASSERT in a helper returns from the helper only. The test fails but its body
        // goes on, with the slot not loaded.
        ASSERT_TRUE (slot (i).loadFromPath (bundle.getFullPathName(), error, -1)) << error;
    }

    // Sets a parameter by its displayed text, such as "Mode" to "Gain". The slot must be loaded
    // already, since its first plug-in is dereferenced.
    void set (int i, const juce::String& name, const juce::String& value)
    {
        ASSERT_TRUE (testplugins::setByText (*slot (i).firstPlugin(), name, value)) << name;
    }

    /** Runs the tab's measurement to its end (completion and finished callback delivered). */
    void measure (VhTab tab)
    {
        main->selectTab (tab);
        main->runs().startMeasurement();
        // The start has to take effect within the call. Without this check a refused start would
        // make the wait below end at once, and the test would read whatever results were there
        // before.
        ASSERT_TRUE (main->measurementRunning());
        waitForTheJobToEnd();
    }

    void waitForTheJobToEnd()
    {
        // Returns at once when no job is on, so a caller must be sure that the job has started.
        // The limit is 120000 ms, two minutes.
        ASSERT_TRUE (testsupport::waitUntil ("the job to end", [this] { return ! main->measurementRunning(); }, 120000));
        // Callbacks still queued when the run is seen to be over are delivered here, so the caller
        // reads final results.
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
    }

    // Finds toasts among the component's direct children. The pointers are borrowed and hold only
    // until a toast is deleted.
    std::vector<VhMessage*> toasts() const
    {
        std::vector<VhMessage*> found;
        for (auto* child : main->getChildren())
            if (auto* toast = dynamic_cast<VhMessage*> (child))
                found.push_back (toast);
        return found;
    }

    /** The title of the one toast a start put up (removing it), or empty when none came. */
    juce::String takeToast()
    {
        const auto shown = toasts();
        if (shown.empty())
            return {};
        // An EXPECT rather than an ASSERT, so that the toasts are still removed when there is more
        // than one.
        EXPECT_EQ (shown.size(), 1u);
        // The title is copied out before the toast that holds it is deleted.
        const auto title = shown.front()->titleText();
        // Deleting a component takes it out of its parent, so the next call sees only newer
        // toasts. The loop walks the vector made above, not the parent's child list, which changes
        // under it.
        for (auto* toast : shown)
            delete toast;
        return title;
    }
};
} // namespace

TEST_F (MainRuns, FrequencyReadsTheGainOfOurEffectAt1kHz)
{
    build();
    load (0, testplugins::ours ("KeldaraTestEffect"));
    set (0, "Mode", "Gain");
    set (0, "Gain", "6");
    measure (VhTab::frequency);

    // One loaded slot at one level and one channel gives one curve. This has to be an ASSERT,
    // because front() on an empty list is undefined.
    ASSERT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), 1u);
    const auto r = main->tab<VhFrequencyTab>().curveResults().front();
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.slot, 0);
    // 20 log10 of the gain the plug-in applies: +6.00 dB.
    EXPECT_NEAR (r.judgedResponse()[r.nearestPointTo (1000.0)], 6.0, 0.05);
}

// Two slots times two channels make four stages, each a quarter of the whole progress. The test
// samples the engine while the job runs, then checks that the results come in the planned order.
TEST_F (MainRuns, StereoDistortionOnTwoSlotsRunsFourStagesByQuartersWithARisingProgress)
{
    build();
    load (0, testplugins::ours ("KeldaraTestEffect"));
    load (1, testplugins::ours ("KeldaraTestEffect"));
    // Mode 4 measures the left and the right channel in separate passes, as the expected details
    // below show.
    main->viewState().setChannelMode (4);
    main->selectTab (VhTab::distortion);
    main->runs().startMeasurement();
    ASSERT_TRUE (main->measurementRunning());

    const auto nameA = slot (0).getDisplayName(), nameB = slot (1).getDisplayName();
    // The expected stage details in the order of the plan: both channels of the first slot, then
    // both of the second.
    const juce::String details[] = { nameA + " - left channel", nameA + " - right channel", nameB + " - left channel",
                                     nameB + " - right channel" };
    auto& engine = main->tabContext().measurementEngine();
    float lastShown = 0.0f;
    int stagesSeen = 0;
    // The condition doubles as the sampler: each time it is polled it checks the state of the
    // moment, then says whether the job has ended.
    ASSERT_TRUE (testsupport::waitUntil ("the job to end", [&] {
        // Every look: the stage in progress is one of the planned quarters, and the shown progress
        // has not moved back.
        const auto status = engine.getStatus();
        const float from = engine.stageStartProgress(), to = engine.stageEndProgress();
        // Looks taken outside stages 1 to 4, or once the thread has ended, are not compared with
        // the plan.
        if (status.stageIndex >= 1 && status.stageIndex <= 4 && engine.isThreadRunning())
        {
            const int k = status.stageIndex - 1;
            EXPECT_EQ (status.stageText, "DISTORTION");
            EXPECT_EQ (status.detailText, details[k]);
            EXPECT_EQ (status.stageCount, 4);
            // The two bounds come from separate calls, so only a pair exactly a quarter apart is
            // compared. For stage 3, k is 2 and the start must be 0.25 * 2 = 0.5.
            if (to - from == 0.25f)
            {
                EXPECT_FLOAT_EQ (from, 0.25f * (float) k);
            }
            stagesSeen = std::max (stagesSeen, status.stageIndex);
        }
        const float shown = main->runs().shownProgress();
        // Equal values are allowed, since two looks can fall within the same step of progress.
        EXPECT_GE (shown, lastShown);
        lastShown = shown;
        return ! main->measurementRunning();
    }, 120000));
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    // The status outlives the job and still names the last stage.
    EXPECT_EQ (engine.getStatus().stageIndex, 4);
    // lastShown began at 0, so this shows that the progress moved at all; the check in the loop
    // would also pass on a bar that stayed at 0.
    EXPECT_GT (lastShown, 0.0f);

    ASSERT_EQ (main->tab<VhDistortionTab>().harmonicsResults().size(), 4u);
    const std::pair<int, const char*> order[] = { { 0, "left" }, { 0, "right" }, { 1, "left" }, { 1, "right" } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (main->tab<VhDistortionTab>().harmonicsResults()[i].slot, order[i].first) << i;
        EXPECT_EQ (main->tab<VhDistortionTab>().harmonicsResults()[i].channel, order[i].second) << i;
        EXPECT_EQ (main->tab<VhDistortionTab>().harmonicsResults()[i].error, "") << i;
    }
}

// The effect gives four levels times two channels, eight curves. The instrument in the second slot
// adds none and does not stop the run.
TEST_F (MainRuns, MultiLevelStereoFrequencyMeasuresEightCurvesPerSlotAndSkipsTheInstrument)
{
    build();
    load (0, testplugins::ours ("KeldaraTestEffect"));
    load (1, testplugins::ours ("KeldaraTestInstrument"));
    main->viewState().setChannelMode (4);
    main->tab<VhFrequencyTab>().setCurveMulti (true);
    measure (VhTab::frequency);

    ASSERT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), 8u);
    // Collects level and channel pairs. Eight curves with eight distinct pairs mean that no
    // combination was measured twice and none is missing.
    std::set<std::pair<double, juce::String>> runs;
    for (const auto& r : main->tab<VhFrequencyTab>().curveResults())
    {
        EXPECT_EQ (r.slot, 0);
        EXPECT_EQ (r.error, "");
        runs.insert ({ r.levelDb, r.channel });
    }
    EXPECT_EQ (runs.size(), 8u);
    // The repeat sweep (the extra checks) runs only with the first level's left pass.
    EXPECT_GE (main->tab<VhFrequencyTab>().curveResults()[0].repeatabilityDb, 0.0);
    // A negative repeatabilityDb marks a curve that had no repeat sweep.
    for (size_t i = 1; i < 8; ++i)
        EXPECT_LT (main->tab<VhFrequencyTab>().curveResults()[i].repeatabilityDb, 0.0) << i;
}

// Goes through refused starts in turn, each with its own reason. takeToast() also removes what it
// finds, so each check sees only the toast of the start just before it.
TEST_F (MainRuns, TabsThatCannotRunSayWhyAndLeaveEverythingAlone)
{
    build();
    load (0, testplugins::ours ("KeldaraTestEffect"));

    main->selectTab (VhTab::waveform);
    main->runs().startMeasurement();
    EXPECT_FALSE (main->measurementRunning());
    // On the waveform tab a start is passed over without a message.
    EXPECT_EQ (takeToast(), "");

    main->selectTab (VhTab::ab);
    main->runs().startMeasurement();
    EXPECT_FALSE (main->measurementRunning());
    EXPECT_EQ (takeToast(), "A vs B");

    // With both slots filled the comparison is no longer short of a plug-in, so the reason
    // changes: the second one is an instrument without an audio input.
    load (1, testplugins::ours ("KeldaraTestInstrument"));
    main->runs().startMeasurement();
    EXPECT_FALSE (main->measurementRunning());
    EXPECT_EQ (takeToast(), "THIS TAB NEEDS AN AUDIO INPUT");

    // Leaves the instrument alone in the second slot, so FREQUENCY has nothing it can measure.
    slot (0).clear();
    main->selectTab (VhTab::frequency);
    main->runs().startMeasurement();
    EXPECT_FALSE (main->measurementRunning());
    EXPECT_EQ (takeToast(), "THIS TAB NEEDS AN AUDIO INPUT");
    // A refused start must not leave the title of a run behind.
    EXPECT_TRUE (main->runs().title().isEmpty());
}

// Another thread holds the slot while the window tries to measure, check and go live. Each start
// must give up at once rather than wait for the slot.
TEST_F (MainRuns, APluginStuckInABlockIsNotWaitedForByMeasureCheckupOrLive)
{
    build();
    load (0, testplugins::ours ("KeldaraTestEffect"));

    // A thread that holds the slot as a plug-in hung inside a block would, until the window has
    // returned from all three starts.
    std::atomic<bool> holding { false }, returned { false }, heldToTheLimit { false };
    std::thread stuck ([&] {
        const VhPluginSlot::Access access (slot (0));
        // Set only after the access has been taken, so the main thread goes on when the slot is
        // truly held.
        holding = true;
        // The wait has a limit, so if a start did block on the slot, the hold would end and the
        // test would fail instead of hanging. Messages are left alone here because this is not the
        // message thread.
        heldToTheLimit = ! testsupport::waitUntil ("the window to return", [&] { return returned.load(); },
                                                   testsupport::eventLimitMs, testsupport::WhileWaiting::holdMessages);
    });
    ASSERT_TRUE (testsupport::waitUntil ("the slot to be held", [&] { return holding.load(); }));

    main->selectTab (VhTab::frequency);
    main->runs().startMeasurement();
    // Outcomes are only noted while the slot is held and are judged after the join. The toast is
    // taken before the checkup starts, so that the two messages are not mixed up.
    const bool measured = main->measurementRunning();
    const auto measureToast = takeToast();
    main->startCheckup (true);
    const bool checked = main->measurementRunning();
    const auto checkupToast = takeToast();
    main->liveControl().restart (true);
    const bool live = main->liveControl().isOn();
    // Must come before join(), which would otherwise last until the thread's own limit.
    returned = true;
    stuck.join();

    EXPECT_FALSE (heldToTheLimit) << "the window waited for the block to end";
    EXPECT_FALSE (measured);
    EXPECT_FALSE (checked);
    EXPECT_FALSE (live);
    EXPECT_EQ (measureToast, "Plugin busy");
    EXPECT_EQ (checkupToast, "Plugin busy");

    // Once the block returns, the same start goes ahead.
    measure (VhTab::frequency);
    EXPECT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), 1u);
}

// An earlier result is placed in the list first, so the cancelled run can be seen neither to clear
// the list nor to add to it.
TEST_F (MainRuns, SoftwareRunsTheInstrumentAndACancelledRunChangesNoCurrentList)
{
    build();
    load (0, testplugins::ours ("KeldaraTestInstrument"));
    VhSoftwareResult earlier;
    earlier.pluginName = "an earlier run";
    // takeMeasured() is given the whole list, so the new entry is appended to a copy of the
    // present one.
    main->tab<VhSoftwareTab>().takeMeasured (testsupport::appended (main->tab<VhSoftwareTab>().softwareResults(), earlier));

    main->selectTab (VhTab::software);
    main->runs().startMeasurement();
    ASSERT_TRUE (main->measurementRunning());
    EXPECT_EQ (takeToast(), "");
    ASSERT_TRUE (testsupport::waitUntil ("the instrument's stage", [this] {
        const auto status = main->tabContext().measurementEngine().getStatus();
        // Waits for the first stage so that the cancel lands in the middle of a run. The second
        // condition ends the wait if the job finishes first.
        return status.stageIndex == 1 || ! main->measurementRunning();
    }));
    const auto status = main->tabContext().measurementEngine().getStatus();
    EXPECT_EQ (status.stageText, "SOFTWARE");
    EXPECT_EQ (status.stageCount, 1);

    // While a run is on, the primary action cancels it; this is what the MEASURE button does on
    // its second press.
    main->runs().runPrimaryAction();
    waitForTheJobToEnd();
    ASSERT_EQ (main->tab<VhSoftwareTab>().softwareResults().size(), 1u);
    EXPECT_EQ (main->tab<VhSoftwareTab>().softwareResults().front().pluginName, "an earlier run");
}

TEST_F (MainRuns, ZamLimiterLatencyReadsAsReported)
{
    const auto bundle = testplugins::zam ("ZaMaximX2");
    // Checked before build(), so a machine without the plug-in skips the test without creating a
    // component.
    if (! bundle.exists())
        GTEST_SKIP() << "ZaMaximX2 is not installed";
    build();
    load (0, bundle);
    measure (VhTab::frequency);

    ASSERT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), 1u);
    const auto r = main->tab<VhFrequencyTab>().curveResults().front();
    ASSERT_EQ (r.error, "");
    EXPECT_EQ (r.reportedLatency, 480);
    // The reported latency is compared exactly, the measured one is an estimate and may lie half a
    // unit to either side.
    EXPECT_NEAR (r.measuredLatency, 480.0, 0.5);
}

TEST_F (MainRuns, WaveformChosenDuringARunWaitsForTheRunBeforeLiveStarts)
{
    build (false);
    load (0, testplugins::ours ("KeldaraTestEffect"));
    main->selectTab (VhTab::frequency);
    // Several levels make the run longer, so it is still going when the tab changes below.
    main->tab<VhFrequencyTab>().setCurveMulti (true);
    main->runs().startMeasurement();
    ASSERT_TRUE (main->measurementRunning());
    ASSERT_FALSE (main->liveControl().isOn());

    main->selectTab (VhTab::waveform);
    // Changing the tab neither ends the run nor lets live analysis in beside it.
    EXPECT_TRUE (main->measurementRunning());
    EXPECT_FALSE (main->liveControl().isOn());
    EXPECT_FALSE (main->tabContext().liveAnalysisEngine().isActive());

    // Once the job has ended, live analysis starts on the waveform.
    main->runs().runPrimaryAction();
    // Built as the window is, the component queues a checkup on load. It is dropped before
    // messages are pumped, or it could start as the next job and keep live analysis waiting.
    main->pageJobs().dropPendingCheckup();
    waitForTheJobToEnd();
    ASSERT_TRUE (testsupport::waitUntil ("live analysis to start", [this] { return main->liveControl().isOn(); }));
    EXPECT_TRUE (main->tabContext().liveAnalysisEngine().isActive());
}

TEST_F (MainRuns, ACancelledDistortionRunKeepsTheResultsOfTheLastFinishedOne)
{
    build();
    load (0, testplugins::ours ("KeldaraTestEffect"));
    measure (VhTab::distortion);
    ASSERT_EQ (main->tab<VhDistortionTab>().harmonicsResults().size(), 1u);
    // A copy, because the list it comes from may be replaced by the next run.
    const auto before = main->tab<VhDistortionTab>().harmonicsResults().front();

    auto harmonicsParams = main->tab<VhDistortionTab>().harmonicsParams();
    // Marks the second run: had its result been taken, the level in the list would read -20.0
    // instead of the first run's.
    harmonicsParams.levelDb = -20.0;
    main->tab<VhDistortionTab>().setHarmonicsParams (harmonicsParams);
    main->runs().startMeasurement();
    ASSERT_TRUE (main->measurementRunning());
    main->runs().runPrimaryAction();
    waitForTheJobToEnd();

    ASSERT_EQ (main->tab<VhDistortionTab>().harmonicsResults().size(), 1u);
    // Exact comparison is right here, since it must be the same record and not a similar new one.
    EXPECT_EQ (main->tab<VhDistortionTab>().harmonicsResults().front().levelDb, before.levelDb);
    EXPECT_EQ (main->tab<VhDistortionTab>().harmonicsResults().front().thdDb, before.thdDb);
}

TEST_F (MainRuns, AMeasureAfterTheJobsThreadEndedButBeforeItsResultsArrivedLosesNoResult)
{
    build();
    load (0, testplugins::ours ("KeldaraTestEffect"));
    main->selectTab (VhTab::distortion);
    auto harmonicsParams = main->tab<VhDistortionTab>().harmonicsParams();
    harmonicsParams.levelDb = -20.0;
    main->tab<VhDistortionTab>().setHarmonicsParams (harmonicsParams);
    main->runs().startMeasurement();
    // The thread ends with the results posted to the message thread, not yet taken: the run is
    // still on, and MEASURE now neither starts another run nor drops these results.
    ASSERT_TRUE (testsupport::waitUntil ("the job's thread to end", [this] { return ! main->tabContext().measurementEngine().isThreadRunning(); },
                                         120000, testsupport::WhileWaiting::holdMessages));
    // The wait above delivered no messages, so the run still counts as on although its thread has
    // ended: it is over only when the message thread has taken the results.
    EXPECT_TRUE (main->measurementRunning());
    // The press falls in that gap. The results are already posted, and the wait below delivers
    // them.
    main->runs().runPrimaryAction();
    waitForTheJobToEnd();

    ASSERT_EQ (main->tab<VhDistortionTab>().harmonicsResults().size(), 1u);
    EXPECT_EQ (main->tab<VhDistortionTab>().harmonicsResults().front().levelDb, -20.0);
    EXPECT_EQ (main->tab<VhDistortionTab>().harmonicsResults().front().error, "");
}

TEST_F (MainRuns, MeasureDrawsTheChartOnceAtTheRunsEndAndACancelledRunNotAtAll)
{
    // Every new model the chart is given repaints it whole: the count of its whole repaints is the
    // count of chart builds the window made.
    build();
    load (0, testplugins::ours ("KeldaraTestEffect"));
    measure (VhTab::distortion); // a result to show: the chart is on the page from here
    main->setVisible (true);     // an invisible component asks for no repaints
    // Kept as a plain pointer for reading the counts. It must not be deleted here, and it is valid
    // only while the chart keeps it.
    auto* recorder = new testsupport::RepaintRecorder();
    main->chart().setCachedComponentImage (recorder); // the chart owns it from here
    recorder->clear();                                // taking it repainted the chart once
    testsupport::WindowPointer pointer (*main);

    pointer.click (pointer.buttonCentre ("measure"));
    ASSERT_TRUE (main->measurementRunning());
    EXPECT_EQ (recorder->wholeRepaints, 0) << "the start leaves the chart as it is";
    waitForTheJobToEnd();
    EXPECT_EQ (recorder->wholeRepaints, 1) << "the end shows the new result in one build";
    EXPECT_EQ (main->tab<VhDistortionTab>().harmonicsResults().size(), 1u);

    // Starts the second half from zero, so the one build of the finished run is not counted again.
    recorder->clear();
    pointer.click (pointer.buttonCentre ("measure"));
    ASSERT_TRUE (main->measurementRunning());
    // The same button cancels while a run is on.
    pointer.click (pointer.buttonCentre ("measure"));
    waitForTheJobToEnd();
    EXPECT_EQ (recorder->wholeRepaints, 0) << "a cancelled run leaves the chart as it was";
}

TEST_F (MainRuns, LiveCurvesTakeThePlaceOfTheMeasuredOnesWhichAreKeptAside)
{
    build (false);
    load (0, testplugins::ours ("KeldaraTestEffect"));
    set (0, "Mode", "Gain");
    set (0, "Gain", "-6");
    main->selectTab (VhTab::frequency);
    main->runs().startMeasurement();
    ASSERT_TRUE (main->measurementRunning());
    // Without this the checkup queued by the load could follow the measurement and hold live
    // analysis back.
    main->pageJobs().dropPendingCheckup();
    waitForTheJobToEnd();
    ASSERT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), 1u);
    const auto measuredLevel = main->tab<VhFrequencyTab>().curveResults().front().levelDb;
    // Right after the run the list still holds the measured curve, which is why its level was
    // noted just above.
    EXPECT_FALSE (main->tab<VhFrequencyTab>().curveLive());

    // The finished run lets live analysis resume; the timer then pulls its curves in.
    ASSERT_TRUE (testsupport::waitUntil ("a live curve", [this] { return main->tab<VhFrequencyTab>().curveLive(); }));
    // The measured curve has moved to the held list, while curveResults() now gives the live ones.
    ASSERT_EQ (main->tab<VhFrequencyTab>().heldCurveResults().size(), 1u);
    EXPECT_EQ (main->tab<VhFrequencyTab>().heldCurveResults().front().levelDb, measuredLevel);
    ASSERT_FALSE (main->tab<VhFrequencyTab>().curveResults().empty());
    const auto live = main->tab<VhFrequencyTab>().curveResults().front();
    EXPECT_NEAR (live.judgedResponse()[live.nearestPointTo (1000.0)], -6.0, 0.1);
}

TEST_F (MainRuns, TheMeasuredCurvesStayAsMeasuredWhileLiveCurvesFollowAKnob)
{
    build (false);
    load (0, testplugins::ours ("KeldaraTestEffect"));
    set (0, "Mode", "Gain");
    set (0, "Gain", "-6");
    // The quick checkup that a load starts ends first, so that no checkup follows the measurement.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    // The messages had to be delivered first: the checkup starts through them, and before it
    // starts this wait would return at once.
    waitForTheJobToEnd();
    main->selectTab (VhTab::frequency);
    main->runs().startMeasurement();
    ASSERT_TRUE (main->measurementRunning());
    waitForTheJobToEnd();
    ASSERT_FALSE (main->measurementRunning());

    // A gain of -6 dB is a flat response 6 dB down.
    const auto at1k = [] (const VhCurveResult& r) { return r.judgedResponse()[r.nearestPointTo (1000.0)]; };
    auto& frequency = main->tab<VhFrequencyTab>();
    ASSERT_EQ (frequency.measuredCurveResults().size(), 1u);
    // A copy from before live analysis starts, to compare with the record at the end.
    const auto measured = frequency.measuredCurveResults().front();
    ASSERT_EQ (measured.error, "");
    ASSERT_NEAR (at1k (measured), -6.0, 0.1);

    // Live analysis resumes after the run, as in the window, and its curves follow the knob.
    const auto liveAt = [&] (double db) {
        // curveLive() has to be asked first. The measured curve also reads -6 dB, so without it
        // the first wait could pass on that one.
        return frequency.curveLive() && ! frequency.curveResults().empty()
               && std::abs (at1k (frequency.curveResults().front()) - db) < 0.1;
    };
    ASSERT_TRUE (testsupport::waitUntil ("a live curve at -6 dB", [&] { return liveAt (-6.0); }));
    set (0, "Gain", "-12");
    // Only a curve made after the knob moved can lie between -12.1 and -11.9 dB.
    ASSERT_TRUE (testsupport::waitUntil ("a live curve at -12 dB", [&] { return liveAt (-12.0); }));

    // The measured record is still the one the run made, value for value.
    ASSERT_EQ (frequency.measuredCurveResults().size(), 1u);
    const auto kept = frequency.measuredCurveResults().front();
    // Compared point by point without tolerance: a second measurement, however close, would not
    // do.
    EXPECT_EQ (kept.hz, measured.hz);
    EXPECT_EQ (kept.db, measured.db);
    EXPECT_EQ (kept.deg, measured.deg);
    EXPECT_EQ (kept.levelDb, measured.levelDb);
    EXPECT_EQ (kept.measuredLatency, measured.measuredLatency);
    EXPECT_NEAR (at1k (kept), -6.0, 0.1);
}

TEST_F (MainRuns, TheTimerFadesTheShortcutsInAndThenStopsWhenNothingElseRuns)
{
    build();
    auto& card = testsupport::shortcutCard (*main);
    card.toggle();
    // The card starts fully transparent, and the timers bring it in.
    ASSERT_EQ (card.fade(), 0.0f);
    main->startTimer (16);
    // Both timers must stop, the component's own and the card's, or an idle window would keep
    // waking up.
    ASSERT_TRUE (testsupport::waitUntil ("the timers to stop", [&] { return ! main->isTimerRunning() && ! card.isTimerRunning(); }));
    // The fade has to end on exactly 1, not on a sum of steps just short of it.
    EXPECT_EQ (card.fade(), 1.0f);
}

TEST_F (MainRuns, TheTipClockRunsWhileATipWaitsOrShowsAndAPressHidesIt)
{
    build();
    EXPECT_FALSE (testsupport::tipCard (*main).isTimerRunning());
    // The hover is handed straight to the dwell logic with the present time, so no real pointer is
    // needed.
    testsupport::tipCard (*main).dwell().noteHover ("measure", { 10.0f, 10.0f }, juce::Time::getMillisecondCounterHiRes());
    // refresh() is what starts the clock once a tip is waiting.
    testsupport::tipCard (*main).refresh();
    EXPECT_TRUE (testsupport::tipCard (*main).isTimerRunning());
    ASSERT_TRUE (testsupport::waitUntil ("the tip to show", [this] { return testsupport::tipCard (*main).dwell().shown; }));

    testsupport::tipCard (*main).hideByPress();
    EXPECT_FALSE (testsupport::tipCard (*main).dwell().shown);
    // The press records which tip it dismissed, and with nothing left to wait for the clock stops.
    EXPECT_EQ (testsupport::tipCard (*main).dwell().dismissedText, "measure");
    EXPECT_FALSE (testsupport::tipCard (*main).isTimerRunning());
}

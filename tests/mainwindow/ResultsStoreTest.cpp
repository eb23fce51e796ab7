// The window's result lists: promotion of a finished run, and the upkeep when plug-ins change.
#include <gtest/gtest.h>

#include "mainwindow/VhMainComponent.h"
#include "support/Appended.h"
#include "support/AutomaticCheckup.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "tabs/VhShownResult.h"

#include <atomic>

namespace
{
template <typename Record>
Record storedRecord (int slot, const juce::String& name, const juce::String& channel = "left")
{
    Record r;
    r.slot = slot;
    r.pluginName = name;
    r.channel = channel;
    return r;
}

template <typename Record>
std::vector<int> slotsOf (const std::vector<Record>& list)
{
    std::vector<int> slots;
    for (const auto& r : list)
        slots.push_back (r.slot);
    return slots;
}

// The real component with our effect loaded into slots A and B.
struct LoadedStore : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component = std::make_unique<VhMainComponent>();
    VhMainComponent& c = *component;

    void SetUp() override
    {
        load (0, "KeldaraTestEffect");
        load (1, "KeldaraTestEffect");
        ASSERT_TRUE (testsupport::cancelAutomaticCheckup (c));
        // Live analysis streams into the current lists; these tests fill them by hand.
        c.clearAllResults();
    }
    void TearDown() override { component.reset(); }

    VhPluginSlot& slot (int i) { return *c.tabContext().pluginSlots().getSlot (i); }
    juce::String name (int i) { return slot (i).getDisplayName(); }

    // position -1 loads into an emptied slot; 0 replaces the first member in place.
    void load (int i, const juce::String& bundle, int position = -1)
    {
        juce::String error;
        ASSERT_TRUE (slot (i).loadFromPath (testplugins::ours (bundle).getFullPathName(), error, position)) << error;
    }

    // Stereo results of both slots in the lists the upkeep prunes, and a null result of A against B.
    void fillResults()
    {
        for (int s = 0; s < 2; ++s)
            for (const auto* channel : { "left", "right" })
            {
                c.tab<VhDistortionTab>().takeMeasured (testsupport::appended (c.tab<VhDistortionTab>().harmonicsResults(), storedRecord<VhHarmonicsResult> (s, name (s), channel)));
                c.tab<VhFrequencyTab>().takeMeasured (testsupport::appended (c.tab<VhFrequencyTab>().curveResults(), storedRecord<VhCurveResult> (s, name (s), channel)));
                c.tab<VhDistortionTab>().takeMeasured (testsupport::appended (c.tab<VhDistortionTab>().essResults(), storedRecord<VhImpulseResult> (s, name (s), channel)));
                c.tab<VhFrequencyTab>().takeMeasured (testsupport::appended (c.tab<VhFrequencyTab>().decayResults(), storedRecord<VhDecayResult> (s, name (s), channel)));
                c.tab<VhDistortionTab>().takeMeasured (testsupport::appended (c.tab<VhDistortionTab>().sweepResults(), storedRecord<VhSweepResult> (s, name (s), channel)));
            }
        VhNullResult null;
        null.nameA = name (0);
        null.nameB = name (1);
        c.tab<VhAbTab>().takeMeasured (testsupport::appended (c.tab<VhAbTab>().nullResults(), null));
        auto plans = c.slotRecordStore().typePlans();
        plans[1].type = VhPluginType::Limiter;
        c.slotRecordStore().promoteTypePlans (plans);
    }
};
} // namespace

TEST (ResultsStorePromotion, ThdSweepsMergeByKindAndImdByStandard)
{
    testsupport::TemporaryHome home;
    VhMainComponent c;
    const auto sweep = [] (bool againstLevel, const char* name) {
        auto r = storedRecord<VhThdSweepResult> (0, name);
        r.againstLevel = againstLevel;
        return r;
    };
    c.tab<VhDistortionTab>().takeMeasured (std::vector<VhThdSweepResult> { sweep (false, "old by frequency"), sweep (true, "old by level") });
    c.tab<VhDistortionTab>().takeMeasured (std::vector<VhThdSweepResult> { sweep (false, "new by frequency") });
    ASSERT_EQ (c.tab<VhDistortionTab>().thdSweepResults().size(), 2u);
    EXPECT_EQ (c.tab<VhDistortionTab>().thdSweepResults()[0].pluginName, "old by level");
    EXPECT_EQ (c.tab<VhDistortionTab>().thdSweepResults()[1].pluginName, "new by frequency");

    const auto imd = [] (const char* standard, const char* name) {
        VhImdResult r;
        r.standard = standard;
        r.pluginName = name;
        return r;
    };
    c.tab<VhDistortionTab>().takeMeasured (std::vector<VhImdResult> { imd ("SMPTE", "old smpte"), imd ("CCIF", "old ccif") });
    c.tab<VhDistortionTab>().takeMeasured (std::vector<VhImdResult> { imd ("CCIF", "new ccif"), imd ("CCIF", "new ccif B") });
    ASSERT_EQ (c.tab<VhDistortionTab>().imdResults().size(), 3u);
    EXPECT_EQ (c.tab<VhDistortionTab>().imdResults()[0].pluginName, "old smpte");
    EXPECT_EQ (c.tab<VhDistortionTab>().imdResults()[1].pluginName, "new ccif");
    EXPECT_EQ (c.tab<VhDistortionTab>().imdResults()[2].pluginName, "new ccif B");

    // A whole-list kind replaces its list and ends its live display.
    c.tab<VhDistortionTab>().takeMeasured (std::vector<VhHarmonicsResult> { storedRecord<VhHarmonicsResult> (0, "held") });
    c.tab<VhDistortionTab>().takeLive ({ storedRecord<VhHarmonicsResult> (0, "live") });
    c.tab<VhDistortionTab>().takeMeasured (std::vector<VhHarmonicsResult> { storedRecord<VhHarmonicsResult> (1, "measured") });
    ASSERT_EQ (c.tab<VhDistortionTab>().harmonicsResults().size(), 1u);
    EXPECT_EQ (c.tab<VhDistortionTab>().harmonicsResults()[0].pluginName, "measured");
    EXPECT_FALSE (c.tab<VhDistortionTab>().harmonicsLive());
    EXPECT_EQ (c.tab<VhDistortionTab>().heldHarmonicsResults().size(), 1u);
}

TEST_F (LoadedStore, SwappingPluginBDropsBsResultsEverywhereAndKeepsAs)
{
    fillResults();
    load (1, "KeldaraTestEQ", 0);

    EXPECT_EQ (slotsOf (c.tab<VhDistortionTab>().harmonicsResults()), (std::vector<int> { 0, 0 }));
    EXPECT_EQ (slotsOf (c.tab<VhFrequencyTab>().curveResults()), (std::vector<int> { 0, 0 }));
    EXPECT_EQ (slotsOf (c.tab<VhDistortionTab>().essResults()), (std::vector<int> { 0, 0 }));
    EXPECT_EQ (slotsOf (c.tab<VhFrequencyTab>().decayResults()), (std::vector<int> { 0, 0 }));
    EXPECT_EQ (slotsOf (c.tab<VhDistortionTab>().sweepResults()), (std::vector<int> { 0, 0 }));
    EXPECT_TRUE (c.tab<VhAbTab>().nullResults().empty());
    EXPECT_EQ (c.slotRecordStore().typePlans()[1].type, VhPluginType::General); // reset with the new key
}

TEST_F (LoadedStore, TheSamePluginLoadedAgainKeepsItsResultsButNotItsTypePlanOrTimeFrequencyMap)
{
    fillResults();
    load (1, "KeldaraTestEffect", 0);

    EXPECT_EQ (slotsOf (c.tab<VhDistortionTab>().harmonicsResults()), (std::vector<int> { 0, 0, 1, 1 }));
    EXPECT_EQ (slotsOf (c.tab<VhFrequencyTab>().decayResults()), (std::vector<int> { 0, 0, 1, 1 }));
    EXPECT_EQ (c.tab<VhAbTab>().nullResults().size(), 1u);
    EXPECT_EQ (c.slotRecordStore().typePlans()[1].type, VhPluginType::General);
    // The map of the old instance cannot be told from one of the new by its name.
    EXPECT_EQ (slotsOf (c.tab<VhDistortionTab>().sweepResults()), (std::vector<int> { 0, 0 }));
}

TEST_F (LoadedStore, TypesAreDetectedWhenTheKeyChangesAndAUsersChoiceLastsUntilThen)
{
    const auto keyA = c.slotRecordStore().keys()[0];
    EXPECT_TRUE (keyA.endsWith ("|" + name (0)));
    c.slotRecordStore().setTestType (0, VhPluginType::Compressor);
    slot (0).setBypassed (0, true); // a change that keeps the plug-in
    EXPECT_EQ (c.slotRecordStore().keys()[0], keyA);
    EXPECT_EQ (c.tabContext().slotTestType (0), VhPluginType::Compressor);
    EXPECT_TRUE (c.slotRecordStore().typesChosen()[0]);

    load (0, "KeldaraTestEQ", 0);
    EXPECT_NE (c.slotRecordStore().keys()[0], keyA);
    EXPECT_EQ (c.tabContext().slotTestType (0), detectPluginType (*slot (0).firstPlugin()));
    EXPECT_EQ (c.slotRecordStore().typesChosen()[0], c.tabContext().slotTestType (0) != VhPluginType::General);

    EXPECT_EQ (c.tabContext().slotTestType (2), VhPluginType::General);
    EXPECT_FALSE (c.slotRecordStore().setTestType (2, VhPluginType::EQ)); // ignored
    EXPECT_EQ (c.tabContext().slotTestType (2), VhPluginType::General);
}

TEST_F (LoadedStore, UnloadingTheLastPluginEmptiesEveryListAndShowsTheOverview)
{
    fillResults();
    c.selectTab (VhTab::honesty);
    c.tab<VhFrequencyTab>().takeLive (c.tab<VhFrequencyTab>().curveResults());
    c.tab<VhFrequencyTab>().setStoredCurves ({ VhStoredCurveSet {} });
    for (int stored = 0; stored < 3; ++stored)
        c.tab<VhFrequencyTab>().nextStoredCurveNumber();
    c.hardwareInserts().setLatency ({ 120, 130 });

    slot (0).clear();
    EXPECT_FALSE (c.tab<VhDistortionTab>().harmonicsResults().empty()); // B still holds a plug-in
    slot (1).clear();

    EXPECT_TRUE (c.tab<VhDistortionTab>().harmonicsResults().empty());
    EXPECT_TRUE (c.tab<VhFrequencyTab>().decayResults().empty());
    EXPECT_TRUE (c.tab<VhDistortionTab>().sweepResults().empty());
    EXPECT_TRUE (c.tab<VhFrequencyTab>().heldCurveResults().empty());
    EXPECT_FALSE (c.tab<VhFrequencyTab>().curveLive());
    EXPECT_TRUE (c.tab<VhFrequencyTab>().storedCurves().empty());
    EXPECT_EQ (c.tab<VhFrequencyTab>().lastStoredCurveNumber(), 0);
    EXPECT_EQ (c.hardwareInserts().latency(), (std::array<int, 2> { -1, -1 }));
    EXPECT_TRUE (c.viewState().isOverviewShown());
    EXPECT_EQ (c.viewState().currentTab(), VhTab::frequency);
}

TEST_F (LoadedStore, ResultsOfNoSlotAreAlwaysShownAndAlwaysStale)
{
    c.tab<VhFrequencyTab>().takeMeasured (std::vector<VhCurveResult> { storedRecord<VhCurveResult> (-1, "A - B"), storedRecord<VhCurveResult> (0, name (0)),
                       storedRecord<VhCurveResult> (2, name (0)) });
    EXPECT_TRUE (c.tabContext().isSlotShown (-1));
    EXPECT_TRUE (c.tabContext().isSlotShown (2));
    // The report takes the loaded plug-ins' results only, and leaves the list alone.
    EXPECT_EQ (slotsOf (c.slotRecordStore().resultsOfLoadedSlots (c.tab<VhFrequencyTab>().curveResults())), (std::vector<int> { 0 }));
    EXPECT_EQ (c.tab<VhFrequencyTab>().curveResults().size(), 3u);
    c.tab<VhFrequencyTab>().dropStaleResults (c.slotRecordStore().staleTest());
    EXPECT_EQ (slotsOf (c.tab<VhFrequencyTab>().curveResults()), (std::vector<int> { 0 }));

    // A hidden slot is not shown; an empty one neither.
    slot (0).setVisible (false);
    EXPECT_FALSE (c.tabContext().isSlotShown (0));
    slot (0).setVisible (true);
    EXPECT_TRUE (c.tabContext().isSlotShown (0));
}

TEST_F (LoadedStore, ShownResultFollowsThePickedSlotAndSkipsFailuresAndBInsideAMinusB)
{
    auto failedA = storedRecord<VhDecayResult> (0, name (0));
    failedA.error = "aborted";
    const std::vector<VhDecayResult> decays { failedA, storedRecord<VhDecayResult> (0, name (0)), storedRecord<VhDecayResult> (1, name (1)) };

    c.viewState().setSelectedSlot (-1);
    EXPECT_EQ (findShownResult (decays, c.tabContext()), &decays[1]);
    c.viewState().setSelectedSlot (1);
    EXPECT_EQ (findShownResult (decays, c.tabContext()), &decays[2]);

    c.tabContext().pluginSlots().differenceMode = true;
    c.tabContext().pluginSlots().rebuildDifference();
    ASSERT_TRUE (slot (0).hasOverride());
    EXPECT_FALSE (c.tabContext().isSlotShown (1));
    EXPECT_EQ (findShownResult (decays, c.tabContext()), &decays[1]);

    // With no slot picked, a result of A minus B itself is taken at once.
    c.viewState().setSelectedSlot (-1);
    std::vector<VhDecayResult> withDifference { storedRecord<VhDecayResult> (0, name (0)), storedRecord<VhDecayResult> (-1, "A - B") };
    EXPECT_EQ (findShownResult (withDifference, c.tabContext()), &withDifference[1]);
    c.tabContext().pluginSlots().differenceMode = false;
    c.tabContext().pluginSlots().rebuildDifference();

    std::vector<VhDecayResult> onlyFailed { failedA };
    EXPECT_EQ (findShownResult (onlyFailed, c.tabContext()), nullptr);
}

TEST_F (LoadedStore, SettingsSnapshotsFollowTheKnobsBetweenRuns)
{
    auto& plugin = *slot (0).firstPlugin();
    c.slotRecordStore().dropSettingsSnapshots(); // what the cancelled automatic checkup recorded
    c.slotRecordStore().snapshotSlotParameters ({ "FREQUENCY" });
    ASSERT_TRUE (testplugins::setByText (plugin, "Gain", "-6"));
    c.slotRecordStore().snapshotSlotParameters ({ "DISTORTION" });

    const auto& records = c.slotRecordStore().settingsSnapshots()[0];
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[0].keys, juce::StringArray ({ "FREQUENCY" }));
    EXPECT_EQ (records[1].keys, juce::StringArray ({ "DISTORTION" }));
    EXPECT_NE (records[0].settings, records[1].settings);
    EXPECT_EQ (records[0].pluginName, name (0));

    // FREQUENCY measured again under the new settings leaves the old record without tabs.
    c.slotRecordStore().snapshotSlotParameters ({ "FREQUENCY" });
    ASSERT_EQ (c.slotRecordStore().settingsSnapshots()[0].size(), 1u);
    EXPECT_EQ (c.slotRecordStore().settingsSnapshots()[0][0].keys, juce::StringArray ({ "DISTORTION", "FREQUENCY" }));

    // An emptied slot's list is emptied at the next run.
    slot (1).clear();
    c.slotRecordStore().snapshotSlotParameters ({ "CPU" });
    EXPECT_TRUE (c.slotRecordStore().settingsSnapshots()[1].empty());
}

TEST_F (LoadedStore, APluginLoadedDuringAJobWaitsForItToEnd)
{
    std::atomic<bool> release { false };
    ASSERT_TRUE (c.tabContext().measurementEngine().start ([&] { while (! release.load()) juce::Thread::sleep (1); }, {}));
    load (1, "KeldaraTestEQ", 0);
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_TRUE (c.pageJobs().isCheckupPending());

    // The job's completion takes the waiting checkup and posts it; the checkup then runs at once,
    // so "no job running" may never be seen between the two.
    release = true;
    ASSERT_TRUE (testsupport::waitUntil ("the job's completion", [&] { return ! c.pageJobs().isCheckupPending(); }));
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_TRUE (c.measurementRunning()) << "the checkup of the plug-in loaded meanwhile started";
    ASSERT_TRUE (testsupport::cancelAutomaticCheckup (c));
}

// The checkup and the shootout of the real main component over our test plug-ins, with the
// settings in a temporary home, and the overview's slot actions.
#include <gtest/gtest.h>

#include "core/VhPluginType.h"
#include "tabs/VhCheckupPlan.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "panels/VhMessage.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "verdicts/VhDistortionVerdict.h"

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace
{
VhRunSlot runSlot (bool loaded, bool audio)
{
    VhRunSlot s;
    s.loaded = loaded;
    s.takesAudio = audio;
    return s;
}

/** The component as the runs tests build it: a self-test component does not check up on its
    own when a plug-in loads; the window's component does. */
struct Checkup : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> main;

    ~Checkup() override { main.reset(); }

    void build (bool asSelfTest = true)
    {
        VhSelfTestFlag::set (asSelfTest);
        main = std::make_unique<VhMainComponent>();
        VhSelfTestFlag::set (false);
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
    }

    VhPluginSlot& slot (int i) { return *main->tabContext().pluginSlots().getSlot (i); }

    void load (int i, const juce::String& bundle)
    {
        juce::String error;
        ASSERT_TRUE (slot (i).loadFromPath (testplugins::ours (bundle).getFullPathName(), error, -1)) << error;
    }

    void set (int i, const juce::String& name, const juce::String& value)
    {
        ASSERT_TRUE (testplugins::setByText (*slot (i).firstPlugin(), name, value)) << name;
    }

    void waitForTheJobToEnd()
    {
        ASSERT_TRUE (testsupport::waitUntil ("the job to end", [this] { return ! main->measurementRunning(); }, 120000));
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
    }

    /** The response of a slot's curve at 1 kHz, NaN without one. */
    double gainAt1k (int slotIndex) const
    {
        for (const auto& r : main->tab<VhFrequencyTab>().curveResults())
            if (r.slot == slotIndex && r.error.isEmpty())
                return r.judgedResponse()[r.nearestPointTo (1000.0)];
        return std::nan ("");
    }

    /** The title of the one toast a start put up (removing it), or empty when none came. */
    juce::String takeToast()
    {
        juce::String title;
        for (auto* child : main->getChildren())
            if (auto* toast = dynamic_cast<VhMessage*> (child))
            {
                title = toast->titleText();
                delete toast;
                break;
            }
        return title;
    }
};
} // namespace

TEST (CheckupStages, StagesAndWeightsFollowTheTypeOfEachLoadedSlot)
{
    using T = VhPluginType;
    struct Case
    {
        const char* what;
        std::vector<VhRunSlot> slots;
        std::array<int, 2> types;
        bool quick;
        int stages;
        double weight;
    };
    const Case cases[] = {
        // DISTORTION, FREQUENCY, HONESTY, STRESS, SOFTWARE.
        { "general effect, full", { runSlot (true, true) }, { T::General, 0 }, false, 5, 13.5 },
        { "general effect, quick", { runSlot (true, true) }, { T::General, 0 }, true, 3, 1.5 },
        // COMPRESSION, the four, MIX, SOFTWARE.
        { "compressor, full", { runSlot (true, true) }, { T::Compressor, 0 }, false, 7, 15.1 },
        { "EQ, quick", { runSlot (true, true) }, { T::EQ, 0 }, true, 4, 2.1 },
        { "reverb, quick", { runSlot (true, true) }, { T::ReverbDelay, 0 }, true, 4, 2.5 },
        { "pitch correction, full", { runSlot (true, true) }, { T::PitchCorrection, 0 }, false, 1, 10.0 },
        { "pitch correction, quick", { runSlot (true, true) }, { T::PitchCorrection, 0 }, true, 0, 0.0 },
        // An instrument is only tested as software, whatever type was picked for it.
        { "instrument, full", { runSlot (true, false) }, { T::Compressor, 0 }, false, 1, 10.0 },
        { "empty A, clipper in B, quick", { runSlot (false, false), runSlot (true, true) }, { T::General, T::Clipper },
          true, 4, 2.5 },
    };
    for (const auto& c : cases)
    {
        const auto plan = planCheckup (c.slots, c.types, c.quick);
        EXPECT_EQ (plan.stages, c.stages) << c.what;
        EXPECT_NEAR (plan.weight, c.weight, 1e-9) << c.what;
    }

    EXPECT_EQ (preMeasurementStageText (T::Saturator), "CLIP POINT");
    EXPECT_EQ (preMeasurementStageText (T::Limiter), "COMPRESSION");
    EXPECT_EQ (preMeasurementStageText (T::ReverbDelay), "REVERB TAIL");
    EXPECT_EQ (followUpStageText (T::EQ), "LINEAR PHASE");
    EXPECT_EQ (followUpStageText (T::ResonanceSuppressor), "MIX");
    EXPECT_EQ (checkupSlotType (runSlot (true, true), 2, { 4, 4 }), T::General);
}

TEST (CheckupStages, SlotActionCodesSplitIntoSlotAndSubCode)
{
    struct Case
    {
        int code, slot, sub;
    };
    for (const auto& c : { Case { -1000, 0, 0 }, Case { -1008, 0, 8 }, Case { -1020, 0, 20 }, Case { -1121, 1, 21 },
                           Case { -1204, 2, 4 }, Case { -999, -1, -1 }, Case { -1, -1, -1 } })
    {
        const auto a = VhSlotAction::fromCode (c.code);
        EXPECT_EQ (a.slot, c.slot) << c.code;
        EXPECT_EQ (a.sub, c.sub) << c.code;
    }
}

TEST_F (Checkup, QuickCheckupMeasuresACleanGainAndACompressorByTheirTypes)
{
    build();
    load (0, "KeldaraTestEffect");
    set (0, "Mode", "Gain");
    set (0, "Gain", "-6");
    load (1, "KeldaraTestComp");
    main->slotRecordStore().setTestType (0, VhPluginType::General);
    main->slotRecordStore().setTestType (1, VhPluginType::Compressor);
    const auto stressBefore = main->tab<VhStressTab>().stressResults().size();

    main->startCheckup (true);
    ASSERT_TRUE (main->measurementRunning());
    waitForTheJobToEnd();

    // A: DISTORTION, FREQUENCY, HONESTY; B: COMPRESSION, the same three and MIX.
    EXPECT_EQ (main->tabContext().measurementEngine().getStatus().stageCount, 8);
    EXPECT_EQ (main->tabContext().measurementEngine().getStatus().stageIndex, 8);
    EXPECT_FLOAT_EQ (main->tabContext().measurementEngine().stageEndProgress(), 1.0f);

    // A gain of g is 20 log10 g at every frequency and adds no harmonics: graded good.
    EXPECT_NEAR (gainAt1k (0), -6.0, 0.05);
    const auto tones = main->tab<VhDistortionTab>().harmonicsResults();
    const VhHarmonicsResult* tone = nullptr;
    for (const auto& r : tones)
        if (r.slot == 0)
            tone = &r;
    ASSERT_NE (tone, nullptr);
    ASSERT_EQ (tone->error, "");
    EXPECT_EQ (distortionVerdict (*tone).grade, 1);
    EXPECT_EQ (main->tab<VhHonestyTab>().checksResults().size(), 2u);

    // The compressor's pre-measured curve (threshold -20 dBFS, ratio 4, hard knee) becomes the
    // COMPRESSION tab's result; the plans are the checkup's.
    EXPECT_EQ (main->slotRecordStore().typePlans()[0].type, VhPluginType::General);
    EXPECT_EQ (main->slotRecordStore().typePlans()[1].type, VhPluginType::Compressor);
    ASSERT_EQ (main->tab<VhCompressionTab>().dynamicsResults().size(), 1u);
    const auto curve = main->tab<VhCompressionTab>().dynamicsResults().front();
    EXPECT_EQ (curve.slot, 1);
    EXPECT_NEAR (curve.thresholdDb, -20.0, 1.0);
    EXPECT_NEAR (curve.ratio, 4.0, 0.3);

    // A quick checkup leaves the stress and software lists alone and changes no page.
    EXPECT_EQ (main->tab<VhStressTab>().stressResults().size(), stressBefore);
    EXPECT_TRUE (main->tab<VhSoftwareTab>().softwareResults().empty());
    EXPECT_TRUE (main->viewState().isOverviewShown());
}

TEST_F (Checkup, ZamReverbTypedAsReverbGetsItsTailMeasuredFirst)
{
    build();
    juce::String error;
    ASSERT_TRUE (slot (0).loadFromPath (testplugins::zam ("ZamVerb").getFullPathName(), error, -1)) << error;
    main->slotRecordStore().setTestType (0, VhPluginType::ReverbDelay);
    main->startCheckup (true);
    ASSERT_TRUE (testsupport::waitUntil ("the tail stage", [this] {
        return main->tabContext().measurementEngine().getStatus().stageText == "REVERB TAIL" || ! main->measurementRunning();
    }, 120000));
    EXPECT_EQ (main->tabContext().measurementEngine().getStatus().stageCount, 4);
    waitForTheJobToEnd();

    ASSERT_EQ (main->tab<VhFrequencyTab>().decayResults().size(), 1u);
    EXPECT_EQ (main->tab<VhFrequencyTab>().decayResults().front().error, "");
    EXPECT_GT (main->tab<VhFrequencyTab>().decayResults().front().t30Seconds, 0.0);
    EXPECT_EQ (main->slotRecordStore().typePlans()[0].type, VhPluginType::ReverbDelay);
}

TEST_F (Checkup, CancelledCheckupKeepsPlansAndListsAndMeasureOnTheOverviewStartsAFullOne)
{
    build();
    load (0, "KeldaraTestEffect");
    main->startCheckup (true);
    waitForTheJobToEnd();
    const auto curvesBefore = main->tab<VhFrequencyTab>().curveResults().size();
    const int planBefore = main->slotRecordStore().typePlans()[0].type;
    ASSERT_EQ (curvesBefore, 1u);

    // MEASURE on the overview page starts the full checkup; MEASURE again cancels it.
    main->slotRecordStore().setTestType (0, VhPluginType::EQ);
    main->showOverviewPage();
    main->runs().runPrimaryAction();
    ASSERT_TRUE (main->measurementRunning());
    EXPECT_FALSE (main->pageJobs().wasLastCheckupQuick());
    main->runs().runPrimaryAction();
    waitForTheJobToEnd();

    EXPECT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), curvesBefore);
    EXPECT_EQ (main->slotRecordStore().typePlans()[0].type, planBefore);
    EXPECT_TRUE (main->tab<VhStressTab>().stressResults().empty());
    EXPECT_TRUE (main->tab<VhSoftwareTab>().softwareResults().empty());
}

TEST_F (Checkup, APluginLoadedDuringACheckupIsMeasuredByTheNextOne)
{
    build (false);
    // The job will wait for slot A until the test lets it go, so slot B surely loads meanwhile.
    auto holdA = std::make_unique<VhPluginSlot::Access> (slot (0));
    load (0, "KeldaraTestEffect");
    ASSERT_TRUE (testsupport::waitUntil ("the automatic checkup's first stage", [this] {
        return main->measurementRunning() && main->tabContext().measurementEngine().getStatus().stageIndex >= 1;
    }));
    const int firstRun = main->tabContext().measurementEngine().runCount();
    EXPECT_EQ (main->tabContext().measurementEngine().getStatus().stageCount, 3) << "planned for slot A alone";

    load (1, "KeldaraTestEffect");
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_TRUE (main->pageJobs().isCheckupPending());
    holdA.reset();

    ASSERT_TRUE (testsupport::waitUntil ("the waiting checkup to run and end", [&] {
        return main->tabContext().measurementEngine().runCount() == firstRun + 1 && ! main->measurementRunning()
               && main->tab<VhDistortionTab>().harmonicsResults().size() == 2;
    }, 120000));
    std::set<int> slots;
    for (const auto& r : main->tab<VhDistortionTab>().harmonicsResults())
        slots.insert (r.slot);
    EXPECT_EQ (slots, (std::set<int> { 0, 1 }));
    EXPECT_FALSE (main->pageJobs().isCheckupPending());
}

TEST_F (Checkup, ShootoutOfTwoGainsMeasuresBothThenNullsThemOnItsPage)
{
    build();
    load (0, "KeldaraTestEffect");
    load (1, "KeldaraTestEffect");
    set (0, "Mode", "Gain");
    set (1, "Mode", "Gain");
    set (0, "Gain", "0");
    set (1, "Gain", "-1");
    main->viewState().setChannelMode (4); // the shootout measures the left channel whatever this says

    main->pageJobs().startShootout();
    ASSERT_TRUE (main->measurementRunning());
    EXPECT_TRUE (main->viewState().isShootoutShown());
    EXPECT_FALSE (main->viewState().isOverviewShown());
    waitForTheJobToEnd();

    // Stages 0.3, 0.6, 0.6 per slot and 1.0 for the null: 4.0 in all, the last ends at 1.
    EXPECT_EQ (main->tabContext().measurementEngine().getStatus().stageIndex, 7);
    EXPECT_DOUBLE_EQ (main->tabContext().measurementEngine().begunWeight(), 4.0);
    EXPECT_FLOAT_EQ (main->tabContext().measurementEngine().stageEndProgress(), 1.0f);

    EXPECT_NEAR (gainAt1k (0), 0.0, 0.05);
    EXPECT_NEAR (gainAt1k (1), -1.0, 0.05);
    for (const auto& r : main->tab<VhFrequencyTab>().curveResults())
        EXPECT_EQ (r.channel, "left");
    EXPECT_EQ (main->tab<VhDistortionTab>().harmonicsResults().size(), 2u);
    EXPECT_EQ (main->tab<VhHonestyTab>().checksResults().size(), 2u);
    ASSERT_EQ (main->tab<VhAbTab>().nullResults().size(), 1u);
    const auto null = main->tab<VhAbTab>().nullResults().front();
    ASSERT_EQ (null.error, "");
    // The null is level-matched: two clean gains differ by nothing but level.
    EXPECT_LT (null.nullDepthDb(), -60.0);
    EXPECT_NEAR (null.gainMatchDb, 1.0, 0.02);
    EXPECT_TRUE (main->viewState().isShootoutShown());
}

TEST_F (Checkup, ShootoutRefusesOnePluginAndAnInstrumentWithAToast)
{
    build();
    load (0, "KeldaraTestEffect");
    main->pageJobs().startShootout();
    EXPECT_FALSE (main->measurementRunning());
    EXPECT_EQ (takeToast(), "Shootout");

    load (1, "KeldaraTestInstrument");
    main->pageJobs().startShootout();
    EXPECT_FALSE (main->measurementRunning());
    EXPECT_EQ (takeToast(), "Shootout");
    EXPECT_FALSE (main->viewState().isShootoutShown());
}

TEST_F (Checkup, SlotActionsPickTheTypeAndOpeningThePluginNeverWaitsOnItsLock)
{
    build();
    load (0, "KeldaraTestEffect");

    // Nothing for slot B while it is empty, nor for a slot that does not exist.
    main->pageJobs().runSlotAction (VhSlotAction::fromCode (-1103));
    main->pageJobs().runSlotAction (VhSlotAction::fromCode (-1205));
    EXPECT_FALSE (main->measurementRunning());

    // A type chip sets the type and runs the quick checkup; during it, a type chip does nothing.
    main->pageJobs().runSlotAction (VhSlotAction::fromCode (-1005));
    EXPECT_EQ (main->tabContext().slotTestType (0), VhPluginType::EQ);
    ASSERT_TRUE (main->measurementRunning());
    EXPECT_TRUE (main->pageJobs().wasLastCheckupQuick());
    main->pageJobs().runSlotAction (VhSlotAction::fromCode (-1007));
    EXPECT_EQ (main->tabContext().slotTestType (0), VhPluginType::EQ);
    waitForTheJobToEnd();
    EXPECT_EQ (main->slotRecordStore().typePlans()[0].type, VhPluginType::EQ);

    // A render holds the slot lock on another thread; OPEN THE PLUGIN returns at once and opens
    // the editor once the lock is free. The holder lets go when told, or after a limit that only
    // a blocked message thread would reach.
    std::mutex m;
    std::condition_variable cv;
    bool locked = false, release = false, releasedByLimit = false;
    std::thread holder ([&] {
        const VhPluginSlot::Access access (slot (0));
        std::unique_lock<std::mutex> lock (m);
        locked = true;
        cv.notify_all();
        releasedByLimit = ! cv.wait_for (lock, std::chrono::seconds (30), [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock (m);
        cv.wait (lock, [&] { return locked; });
    }
    main->pageJobs().runSlotAction (VhSlotAction::fromCode (-1020));
    ASSERT_NE (main->getEditorOpener(), nullptr);
    EXPECT_TRUE (main->getEditorOpener()->waiting());
    {
        const std::lock_guard<std::mutex> lock (m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_FALSE (releasedByLimit);
    EXPECT_TRUE (testsupport::waitUntil ("the editor request to go through",
                                         [this] { return ! main->getEditorOpener()->waiting(); }));
}

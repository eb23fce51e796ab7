// The real main component: construction, tab selection, the deferred start and the teardown.
#include <gtest/gtest.h>

#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhNavigation.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowOverlays.h"
#include "support/WindowPointer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
struct Component : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component = std::make_unique<VhMainComponent>();
    VhMainComponent& c = *component;

    void TearDown() override { component.reset(); }
};

// Sets KELDARA_POSE for as long as it lives.
struct Pose
{
    explicit Pose (const char* value) { setenv ("KELDARA_POSE", value, 1); }
    ~Pose() { unsetenv ("KELDARA_POSE"); }
};
} // namespace

TEST_F (Component, BuildsAtItsSizeWithTenTabsOnTheOverview)
{
    EXPECT_EQ (c.getWidth(), 1440);
    EXPECT_EQ (c.getHeight(), 900);
    EXPECT_EQ (c.tabNames(),
               juce::StringArray ({ "FREQUENCY", "DISTORTION", "COMPRESSION", "WAVEFORM", "A vs B", "CPU", "HONESTY", "STRESS",
                                    "SOFTWARE", "YOUR AUDIO" }));
    EXPECT_TRUE (c.viewState().isOverviewShown());
    EXPECT_FALSE (c.measurementRunning());
    EXPECT_TRUE (c.slotStripPanel().isVisible());
    EXPECT_FALSE (c.chart().isVisible());
    EXPECT_FALSE (c.parameterDeck().isVisible());
    EXPECT_EQ (testsupport::childWithId<VhNavigation> (c, "navigation").getGroupTabs(), (std::array<VhTab, 4> { VhTab::frequency, VhTab::honesty, VhTab::ab, VhTab::yourAudio }));
}

TEST_F (Component, SelectTabClampsLeavesThePagesAndRemembersEachGroupsTab)
{
    struct Case
    {
        int asked;
        VhTab shown;
        int group;
    };
    for (const auto& k : { Case { -5, VhTab::frequency, 0 }, Case { 12, VhTab::yourAudio, 3 }, Case { 6, VhTab::honesty, 1 },
                           Case { 4, VhTab::ab, 2 }, Case { 2, VhTab::compression, 0 } })
    {
        c.viewState().setOverviewShown (true);
        c.viewState().setShootoutShown (true);
        c.tabContext().liveMagnitudeRangeHold().follow (-30.0, 6.0, true);
        c.selectTab (vhTabNearest (k.asked));
        EXPECT_EQ (c.viewState().currentTab(), k.shown) << k.asked;
        EXPECT_EQ (testsupport::childWithId<VhNavigation> (c, "navigation").getGroupTabs()[(size_t) k.group], k.shown) << k.asked;
        EXPECT_FALSE (c.viewState().isOverviewShown());
        EXPECT_FALSE (c.viewState().isShootoutShown());
        // The switch asks for snapped axes, and the chart rebuilt for the new tab has taken the request.
        EXPECT_FALSE (c.viewState().isAxisSnapOn()) << k.asked;
    }
    EXPECT_EQ (testsupport::childWithId<VhNavigation> (c, "navigation").getGroupTabs(), (std::array<VhTab, 4> { VhTab::compression, VhTab::honesty, VhTab::ab, VhTab::yourAudio }));
    VhSettings reread;
    EXPECT_EQ (reread.file->getIntValue ("m.tab"), 2);
}

TEST_F (Component, YourAudioWithoutAFileFeedsASuppressorWhiteNoise)
{
    c.slotRecordStore().setTestType (1, VhPluginType::ResonanceSuppressor);
    c.selectTab (VhTab::yourAudio);
    EXPECT_EQ (c.tab<VhYourAudioTab>().materialSignal(), VhYourAudioTab::Signal::whiteNoise);
    EXPECT_EQ (c.tab<VhYourAudioTab>().materialParams().source, 2);
    EXPECT_EQ (c.tab<VhYourAudioTab>().materialView(), VhYourAudioTab::View::spectrum);

    // With a file to play, the choice is left alone.
    c.tab<VhYourAudioTab>().setMaterialSignal (VhYourAudioTab::Signal::yourFile);
    auto materialParams = c.tab<VhYourAudioTab>().materialParams();
    materialParams.source = 0;
    c.tab<VhYourAudioTab>().setMaterialParams (materialParams);
    c.tab<VhYourAudioTab>().setMaterialView (VhYourAudioTab::View::beforeAfter);
    materialParams = c.tab<VhYourAudioTab>().materialParams();
    materialParams.file = home.home().getChildFile ("music.wav");
    c.tab<VhYourAudioTab>().setMaterialParams (materialParams);
    c.tab<VhYourAudioTab>().materialParams().file.replaceWithText ("x");
    c.selectTab (VhTab::yourAudio);
    EXPECT_EQ (c.tab<VhYourAudioTab>().materialSignal(), VhYourAudioTab::Signal::yourFile);
    EXPECT_EQ (c.tab<VhYourAudioTab>().materialView(), VhYourAudioTab::View::beforeAfter);
}

TEST_F (Component, TheShortcutsOverlayFadesInOnTheFastTimer)
{
    auto& card = testsupport::shortcutCard (c);
    c.toggleShortcuts();
    EXPECT_TRUE (card.isShown());
    EXPECT_EQ (card.fade(), 0.0f);
    EXPECT_TRUE (card.isTimerRunning());
    EXPECT_EQ (card.getTimerInterval(), 16);
    c.toggleShortcuts();
    EXPECT_FALSE (card.isShown());
}

TEST (ComponentPose, OnlyTheExactPoseWordActs)
{
    struct Case
    {
        const char* pose;
        bool shortcuts;
    };
    for (const auto& k : { Case { "shortcuts", true }, Case { "Shortcuts", false }, Case { "shortcuts ", false }, Case { "", false } })
    {
        testsupport::TemporaryHome home;
        Pose pose (k.pose);
        VhMainComponent c;
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
        EXPECT_EQ (testsupport::shortcutCard (c).isShown(), k.shortcuts) << "'" << k.pose << "'";
    }
}

// A measurement stuck inside a plug-in must neither be killed (it holds the slot lock) nor find
// its slots and lists freed under it: closing ends the process, cleanly and with its exit code.
TEST (ComponentTeardownDeathTest, AJobStuckInAPluginEndsTheProcessInsteadOfTheComponent)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto closeDuringHang = []
    {
        testsupport::TemporaryHome home;
        // Built as the self-test runners build it: loading the plug-in starts neither a checkup nor
        // live analysis, whose thread could otherwise take the hanging block (and the slot) first.
        VhSelfTestFlag::set (true);
        auto component = std::make_unique<VhMainComponent>();
        VhSelfTestFlag::set (false);
        auto& slot = *component->tabContext().pluginSlots().getSlot (0);
        juce::String error;
        if (! slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1))
            std::_Exit (3);
        // The idle pump plays blocks too: it is ended first, so that the hang is the job's.
        if (! component->idlePumpThread().endThread (2000))
            std::_Exit (6);
        auto& plugin = *slot.firstPlugin();
        testplugins::setByText (plugin, "Trigger Block", "0");
        testplugins::setByText (plugin, "Hang Seconds", "3600");
        testplugins::setByText (plugin, "Mode", "Hang");

        std::atomic<bool> entered { false };
        component->tabContext().measurementEngine().start (
            [&]
            {
                VhPluginSlot::Access access (slot);
                access.rePrepare (48000.0, 512);
                juce::AudioBuffer<float> block (2, 512);
                block.clear();
                juce::MidiBuffer midi;
                entered = true;
                access.processor()->processBlock (block, midi);
            },
            {});
        if (! testsupport::waitUntil ("the job to reach the plug-in", [&] { return entered.load(); }))
            std::_Exit (4);
        component.reset();
        std::fputs ("the component was destroyed around a running job\n", stderr);
        std::_Exit (5);
    };
    EXPECT_EXIT (closeDuringHang(), ::testing::ExitedWithCode (0), "");
}

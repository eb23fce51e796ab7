// The hardware insert in a slot of the real main component, looped on a JACK server of the
// test's own: the round trip lands in the HW LATENCY chip, RATE follows the interface.
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "panels/VhMessage.h"
#include "signal/VhHardwareProcessor.h"

#include "support/JackServer.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
constexpr int serverPeriod = 512;

class HardwareInsertWindow : public ::testing::Test
{
protected:
    HardwareInsertWindow()
    {
        VhSelfTestFlag::set (true);
        main = std::make_unique<VhMainComponent>();
        main->tabContext().settingsStore().file->setValue ("audio.device", testsupport::jackDeviceState());
    }

    ~HardwareInsertWindow() override
    {
        main->tabContext().measurementEngine().endThread (20000);
        main.reset();
    }

    juce::StringArray toastTitles()
    {
        juce::StringArray titles;
        for (auto* child : main->getChildren())
            if (auto* toast = dynamic_cast<VhMessage*> (child))
                titles.add (toast->titleText());
        for (auto* child : main->getChildren())
            if (auto* toast = dynamic_cast<VhMessage*> (child))
                delete toast;
        return titles;
    }

    juce::String chipValue (const juce::String& label)
    {
        for (const auto& chip : main->windowChips().allChips())
            if (chip.label == label)
                return chip.isLocked() ? chip.lockedText : chip.value;
        return "(no chip)";
    }

    ::testing::AssertionResult waitForTheProbe()
    {
        if (auto waited = testsupport::waitUntil ("the probe to end", [this] { return ! main->measurementRunning(); }, 60000); ! waited)
            return waited;
        return testsupport::deliverQueuedMessages();
    }

    // On a busy machine the program's client may fail to join the server, and the framework then
    // remembers an empty list of JACK devices: scan again and retry, bounded, so that the insert
    // meets an open device. What the insert then does is the test's subject.
    ::testing::AssertionResult openTheServer()
    {
        auto& devices = main->tabContext().auditionPlayer().getDeviceManager();
        juce::String lastError;
        auto opened = testsupport::waitUntil ("the program to join the JACK server", [&]
        {
            lastError = main->tabContext().auditionPlayer().openDevice();
            if (lastError.isEmpty() && devices.getCurrentAudioDeviceType() == "JACK")
                return true;
            devices.closeAudioDevice();
            for (auto* type : devices.getAvailableDeviceTypes())
                type->scanForDevices();
            return false;
        });
        if (! opened)
            opened << " (last error: " << lastError << ")";
        return opened;
    }

    ::testing::AssertionResult addTheInsert()
    {
        if (auto opened = openTheServer(); ! opened)
            return opened;
        main->hardwareInserts().addInsert (*main->tabContext().pluginSlots().getSlot (0));
        if (insertOf (0) == nullptr)
            return ::testing::AssertionFailure() << "no insert; the window said: " << toastTitles().joinIntoString (", ");
        return ::testing::AssertionSuccess();
    }

    VhHardwareProcessor* insertOf (int slot)
    {
        return dynamic_cast<VhHardwareProcessor*> (main->tabContext().pluginSlots().getSlot (slot)->firstPlugin());
    }

    testsupport::TemporaryHome home;
    testsupport::JackServer server { serverPeriod };
    std::unique_ptr<VhMainComponent> main;
};
} // namespace

TEST_F (HardwareInsertWindow, UnpatchedTheLoopIsNotFoundPatchedTheRoundTripIsWholePeriodsAndRepeats)
{
    ASSERT_TRUE (server.isRunning());
    main->viewState().setSampleRate (44100.0);
    ASSERT_TRUE (addTheInsert());
    // The interface runs at 48 kHz and the insert cannot resample.
    EXPECT_EQ (main->viewState().sampleRate(), 48000.0);
    EXPECT_EQ (chipValue ("RATE"), "SET BY INTERFACE");

    ASSERT_TRUE (waitForTheProbe());
    main->viewState().setOverviewShown (false); // the chips of a tab
    EXPECT_EQ (main->hardwareInserts().latency()[0], -1);
    EXPECT_EQ (toastTitles(), juce::StringArray ("Hardware loop not found"));
    EXPECT_EQ (chipValue ("HW LATENCY"), "measure");

    ASSERT_TRUE (testsupport::jackConnect ("KELDARA:out_1", "KELDARA:in_1"));
    ASSERT_TRUE (testsupport::jackConnect ("KELDARA:out_2", "KELDARA:in_2"));
    std::array<int, 2> trips {};
    for (auto& trip : trips)
    {
        // The chip's click probes again.
        for (auto& chip : main->windowChips().allChips())
            if (chip.label == "HW LATENCY")
                chip.onClick();
        ASSERT_TRUE (main->measurementRunning());
        ASSERT_TRUE (waitForTheProbe());
        EXPECT_TRUE (toastTitles().isEmpty());
        trip = main->hardwareInserts().latency()[0];
    }
    // JACK hands a port's output to an input whole periods later, at least one; the insert's own
    // lead of silence is no part of the loop.
    EXPECT_GE (trips[0], serverPeriod);
    EXPECT_LT (trips[0], VhHardwareProcessor::preRollFrames);
    EXPECT_EQ (trips[0] % serverPeriod, 0) << trips[0];
    EXPECT_NEAR (trips[1], trips[0], 1);
    EXPECT_EQ (chipValue ("HW LATENCY"), juce::String (trips[1]) + " smp");
    EXPECT_EQ (main->hardwareInserts().latency()[1], -1);
}

TEST_F (HardwareInsertWindow, ACancelledProbeEndsAtOnceAndLeavesTheLatencyAsItWas)
{
    ASSERT_TRUE (server.isRunning());
    ASSERT_TRUE (addTheInsert());
    ASSERT_TRUE (waitForTheProbe());
    toastTitles();

    // A frozen server would hold every block until its deadline: only the cancel can end the probe.
    insertOf (0)->setGiveUpMs (24 * 3600 * 1000);
    server.pause();
    main->hardwareInserts().setLatency ({ 777, main->hardwareInserts().latency()[1] });
    main->hardwareInserts().measureLatency();
    ASSERT_TRUE (main->measurementRunning());
    main->tabContext().measurementEngine().signalThreadShouldExit();
    ASSERT_TRUE (waitForTheProbe());
    server.resume();
    EXPECT_EQ (main->hardwareInserts().latency()[0], 777);
    EXPECT_TRUE (toastTitles().isEmpty());
}

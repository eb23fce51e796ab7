// The main component's chip help reads the tab, the YOUR AUDIO view and the distortion kind
// from its own view state.
#include "mainwindow/VhMainComponent.h"

#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

TEST (MainComponentHelp, ChipHelpFollowsTheShownView)
{
    testsupport::TemporaryHome home;
    auto component = std::make_unique<VhMainComponent>();
    ASSERT_TRUE (testsupport::deliverQueuedMessages());

    component->currentTab = VhTab::yourAudio;
    component->yourAudioTab().materialView() = 4;
    component->distortionTab().harmMode() = 0;
    EXPECT_EQ (component->chipHelp ("LISTEN").heading, "Hear the renders");
    component->yourAudioTab().materialView() = 0;
    EXPECT_EQ (component->chipHelp ("LISTEN").heading, "Hear your file through it");

    component->currentTab = VhTab::distortion;
    component->yourAudioTab().materialView() = 4;
    EXPECT_EQ (component->chipHelp ("LISTEN").heading, "Audition the comparison");
    EXPECT_EQ (component->chipHelp ("MODE").heading, "Measurement type");
    EXPECT_TRUE (component->chipHelp ("VIEW").explanation.startsWith ("'Spectrum' overlays"));
    component->distortionTab().harmMode() = 5;
    EXPECT_TRUE (component->chipHelp ("VIEW").explanation.startsWith ("One fast sweep"));

    component->currentTab = VhTab::frequency;
    EXPECT_EQ (component->chipHelp ("MODE").heading, "Sweep mode");
    EXPECT_EQ (component->chipHelp ("RATE").heading, "Sample rate");
    component.reset();
}

// The real main component, built and torn down with its settings in a temporary home.
#include <gtest/gtest.h>

#include "mainwindow/VhMainComponent.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"

TEST (MainComponentLifetime, BuildsAtItsSizeWithTenTabsAndEndsItsThreads)
{
    testsupport::TemporaryHome home;
    auto component = std::make_unique<VhMainComponent>();
    EXPECT_EQ (component->getWidth(), 1440);
    EXPECT_EQ (component->getHeight(), 900);
    EXPECT_EQ (component->tabNames(),
               juce::StringArray ({ "FREQUENCY", "DISTORTION", "COMPRESSION", "WAVEFORM", "A vs B", "CPU", "HONESTY", "STRESS",
                                    "SOFTWARE", "YOUR AUDIO" }));
    EXPECT_TRUE (component->overviewShown);
    EXPECT_FALSE (component->measurementRunning());
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    component.reset();
}

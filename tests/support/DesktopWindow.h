#pragma once

#include "mainwindow/VhMainComponent.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport
{
/** A window made and put on the display at its top left, in front and holding the focus, with
    its first messages delivered; the test skips without a display. */
struct DesktopWindow : ::testing::Test
{
    std::unique_ptr<VhMainComponent> main;

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";
        main = std::make_unique<VhMainComponent>();
        main->addToDesktop (0);
        main->setTopLeftPosition (0, 0);
        main->setVisible (true);
        main->toFront (true);
        ASSERT_TRUE (waitUntil ("the window to take the focus", [] { return juce::Process::isForegroundProcess(); }));
        ASSERT_TRUE (deliverQueuedMessages());
    }
};
} // namespace testsupport

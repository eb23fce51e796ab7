// The window's shortcuts through keyPressed on the real main component.
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "support/ModifierKeys.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"
#include "support/WindowOverlays.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Feeds key presses straight into keyPressed and checks both its handled flag and the state it
// leaves behind. The fixture builds a fresh component for a test with the self-test flag raised
// during construction. The tests then set up a deck, overlays or a background job through that
// component, send keys and read the result back.
juce::KeyPress typedKey (int code, int mods, juce::juce_wchar typed)
{
    return juce::KeyPress (code, juce::ModifierKeys (mods), typed);
}

class MainKeys : public ::testing::Test
{
protected:
    MainKeys()
    {
        VhSelfTestFlag::set (true);
        main = std::make_unique<VhMainComponent>();
        // The flag is read at construction; later tests in this process build a normal window.
        VhSelfTestFlag::set (false);
    }

    // Declared before main, so the temporary home exists before the component is built and
    // outlives it.
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> main;
};
} // namespace

TEST_F (MainKeys, PTogglesTheDeckAndPlainCIsNotHandled)
{
    // Compared with the starting value, so the test holds whether the deck starts shown or hidden.
    const bool before = main->viewState().isDeckShown();
    EXPECT_TRUE (main->keyPressed (typedKey ('p', 0, 'p')));
    EXPECT_NE (main->viewState().isDeckShown(), before);
    EXPECT_TRUE (main->keyPressed (typedKey ('P', juce::ModifierKeys::shiftModifier, 'P')));
    EXPECT_EQ (main->viewState().isDeckShown(), before);

    EXPECT_FALSE (main->keyPressed (typedKey ('c', 0, 'c')));
    EXPECT_FALSE (main->keyPressed (typedKey ('x', 0, 'x')));
    // Ctrl+C is handled even with nothing to copy.
    EXPECT_TRUE (main->keyPressed (typedKey ('c', testsupport::ctrl, 0x03)));
}

TEST_F (MainKeys, EscapeClosesTheShortcutsThenTheExplanationThenLeavesTheShootoutPage)
{
    // Hidden first, so that finding the overview shown at the end proves Escape brought it back.
    main->viewState().setOverviewShown (false);
    main->viewState().setShootoutShown (true);
    testsupport::shortcutCard (*main).toggle();
    // Opened after the shortcuts, yet closed second: Escape follows a fixed order, not the most
    // recent overlay first.
    testsupport::explanationCard (*main).open ({});
    const auto esc = typedKey (juce::KeyPress::escapeKey, 0, 0x1b);

    EXPECT_TRUE (main->keyPressed (esc));
    EXPECT_FALSE (testsupport::shortcutCard (*main).isShown());
    EXPECT_TRUE (testsupport::explanationCard (*main).isOpen());
    EXPECT_TRUE (main->viewState().isShootoutShown());

    EXPECT_TRUE (main->keyPressed (esc));
    EXPECT_FALSE (testsupport::explanationCard (*main).isOpen());
    EXPECT_TRUE (main->viewState().isShootoutShown());

    EXPECT_TRUE (main->keyPressed (esc));
    EXPECT_FALSE (main->viewState().isShootoutShown());
    EXPECT_TRUE (main->viewState().isOverviewShown());

    // With nothing left to close, Escape is reported as unhandled.
    EXPECT_FALSE (main->keyPressed (esc));
}

TEST_F (MainKeys, EnterCancelsARunningJob)
{
    std::atomic<bool> started { false };
    ASSERT_TRUE (main->tabContext().measurementEngine().start (
        [&] {
            started = true;
            // The job has no end of its own, so it finishes only when asked to exit, which here
            // must come from Enter.
            while (! main->tabContext().measurementEngine().threadShouldExit())
                juce::Thread::sleep (1);
        },
        [] {}));
    ASSERT_TRUE (testsupport::waitUntil ("the job to start", [&] { return started.load(); }));

    EXPECT_TRUE (main->keyPressed (typedKey (juce::KeyPress::returnKey, 0, '\r')));
    // The worker notices the request on its next pass through the loop, so the end has to be
    // waited for.
    EXPECT_TRUE (testsupport::waitUntil ("the job to end", [&] { return ! main->measurementRunning(); }));
}

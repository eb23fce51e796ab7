// A key the X library read into its own queue while the program waited for the display's answer
// to something else: the window gets it without the pointer moving.
#include "mainwindow/VhDisplayEventPump.h"
#include "mainwindow/VhWindowFront.h"
#include "support/WaitUntil.h"
#include "support/XdoTool.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct KeyCounter : juce::Component
{
    int keys = 0;

    KeyCounter() { setWantsKeyboardFocus (true); }

    bool keyPressed (const juce::KeyPress&) override
    {
        ++keys;
        return true;
    }
};
} // namespace

TEST (DisplayEventPump, AKeyHeldInTheXLibrarysQueueReachesTheWindow)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    KeyCounter window;
    window.setBounds (40, 40, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    ASSERT_TRUE (testsupport::waitUntil ("the window to take the focus", [] { return juce::Process::isForegroundProcess(); }));
    testsupport::xdotool ({ "windowfocus", "--sync", juce::String ((juce::pointer_sized_int) window.getPeer()->getNativeHandle()) });
    window.grabKeyboardFocus();
    ASSERT_TRUE (testsupport::waitUntil ("the keyboard focus", [&] { return window.hasKeyboardFocus (false); }));
    // The window paints once more now and the display's answers to that arrive: from here on
    // nothing is on its way to the program but what the test sends.
    window.getPeer()->performAnyPendingRepaintsNow();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    const VhDisplayEventPump pump;
    testsupport::xdotool ({ "key", "Return" });
    // xdotool has ended: the display has sent the key. Asking the display about the window, as the
    // program does before it shows a tip, reads the key into the X library's queue on the way to the
    // answer, and nothing else comes after it to make the connection readable again.
    VhWindowFront::containsCentre (window);
    EXPECT_TRUE (testsupport::waitUntil ("the key", [&] { return window.keys == 1; }));
}

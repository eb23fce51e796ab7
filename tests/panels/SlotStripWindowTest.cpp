// A strip in a real window on the test display, clicked through the display server.
#include <gtest/gtest.h>

#include "panels/VhSlotStrip.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"
#include "support/XdoTool.h"
#include "uikit/PopupStage.h"
#include "uikit/ZuPopup.h"

TEST (SlotStripWindow, AClickOnAnEmptyCardOpensItsPluginMenu)
{
    testsupport::TemporaryHome home;
    VhSettings settings;
    VhSlotManager slots;
    VhSlotStrip strip (slots, settings);
    popupstage::Stage stage (1416, 44);
    stage.addAndMakeVisible (strip);
    strip.setBounds (stage.getLocalBounds());
    auto& cardB = strip.getCard (1);
    // The click goes to a place on the screen, so the card has to be there first.
    ASSERT_TRUE (testsupport::waitUntil ("the strip to show", [&] { return cardB.isShowing(); }));

    // xdotool moves the pointer in screen coordinates, not the card's own.
    const auto at = cardB.localPointToGlobal (cardB.getLocalBounds().getCentre());
    juce::ChildProcess click;
    // With --sync the tool waits for the pointer to arrive before it clicks.
    ASSERT_TRUE (click.start (juce::StringArray { "xdotool", "mousemove", "--sync", juce::String (at.x), juce::String (at.y),
                                                  "click", "1" }));
    ASSERT_TRUE (testsupport::waitUntil ("xdotool to click", [&] { return ! click.isRunning(); }));
    // The click may wait in Xlib's queue until another event comes: the pointer is nudged meanwhile.
    ASSERT_TRUE (testsupport::waitNudgingThePointer ("slot B's plug-in menu to open",
                                                     [&] { return ZuPopup::isOpen (ZuPopup::Opener (&cardB, 1)); }));
    // The same opener number on the other card: the click must open card B's menu alone.
    EXPECT_FALSE (ZuPopup::isOpen (ZuPopup::Opener (&strip.getCard (0), 1)));

    // The entries are read from a freshly built menu, not from the open popup. The iterator refers
    // to this menu, so it has to outlive the loop of next() calls, and next() must succeed before
    // getItem() is used.
    const auto menu = cardB.buildPluginMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "SLOT B");
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Browse files...");
}

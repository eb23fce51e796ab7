#include <gtest/gtest.h>

#include "app/VhApplication.h"
#include "core/VhEditorWindow.h"
#include "support/DisplayShows.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

using EditorWindow = slotfixture::LoneSlot;

TEST_F (EditorWindow, OpensOncePerMemberAndItsCloseButtonDeletesItAndNotifiesOnce)
{
    load (testplugins::zam ("ZamCompX2"));

    // The window takes the background of the palette applied at start, not a colour of its own.
    auto palette = VhApplication::housePalette();
    palette.colours[0] = 0xff203040;
    applyPalette (palette);

    int changes = 0;
    slot.onChange = [&] { ++changes; };

    slot.showEditor (0);
    ASSERT_TRUE (slot.isMemberEditorOpen (0));
    EXPECT_EQ (changes, 1);

    auto* window = slot.members()[0].editorWindow.get();
    EXPECT_EQ (window->getName(), "ZamCompX2");
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getBackgroundColour(), juce::Colour (0xff203040));
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_NE (slot.firstPlugin()->getActiveEditor(), nullptr);
    EXPECT_EQ (window->getContentComponent(), slot.firstPlugin()->getActiveEditor());
    ASSERT_TRUE (testsupport::waitUntil ("the display to show the editor window",
                                         [window] { return testsupport::displayShows (*window); }));

    slot.showEditor (0); // already open: brought to the front, nothing new
    slot.showEditor (3); // out of range: ignored
    EXPECT_EQ (slot.members()[0].editorWindow.get(), window);
    EXPECT_EQ (changes, 1);

    window->closeButtonPressed();
    EXPECT_FALSE (slot.isMemberEditorOpen (0));
    EXPECT_EQ (slot.firstPlugin()->getActiveEditor(), nullptr);
    EXPECT_EQ (changes, 2);

    // Closing through the slot notifies no one.
    slot.showEditor (0);
    ASSERT_TRUE (slot.isMemberEditorOpen (0));
    slot.closeAllEditors();
    EXPECT_FALSE (slot.isMemberEditorOpen (0));
    EXPECT_EQ (changes, 3);

    applyPalette (VhApplication::housePalette());
}

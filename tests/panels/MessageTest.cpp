// The toast: its card layout, how it is dismissed, and a dismissal that comes too late.
#include "app/VhApplication.h"
#include "panels/VhMessage.h"

#include "uikit/KitProbes.h"
#include "uikit/PopupStage.h"

#include <gtest/gtest.h>

using namespace popupstage;
using testsupport::waitUntil;

namespace
{
// Looks at direct children only and returns the first match, so with two toasts up it cannot tell
// which one it found. The result is null when there is none.
VhMessage* toastOn (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* toast = dynamic_cast<VhMessage*> (child))
            return toast;
    return nullptr;
}

::testing::AssertionResult toastGone (juce::Component& window)
{
    // A dismissed toast leaves its window later than the call to dismiss, so its absence has to be
    // waited for.
    return waitUntil ("the toast to go", [&window] { return toastOn (window) == nullptr; });
}
} // namespace

// The message is shown from a nested component that has no size of its own. The toast must still
// land on the window around it and cover that, which is why it is searched for there.
TEST (Message, CardLayoutInNarrowAndWideWindows)
{
    applyPalette (VhApplication::housePalette());
    Stage narrow (380, 300);
    juce::Component inner;
    narrow.addAndMakeVisible (inner);
    showMessage (inner, "Measurement running", "Wait for the measurement to finish before changing plugins.", false);
    auto* toast = toastOn (narrow);
    ASSERT_NE (toast, nullptr);
    EXPECT_EQ (toast->getBounds(), narrow.getLocalBounds());
    EXPECT_FLOAT_EQ (toast->cardBounds().getWidth(), 320.0f);
    EXPECT_FLOAT_EQ (toast->cardBounds().getCentreX(), 190.0f);
    const auto ok = toast->okButtonBounds();
    EXPECT_FLOAT_EQ (ok.getWidth(), 96.0f);
    // The button keeps fixed distances to the card's right and bottom edges, 22 px and 48 px,
    // whatever width the card takes.
    EXPECT_FLOAT_EQ (ok.getRight(), toast->cardBounds().getRight() - 22.0f);
    EXPECT_FLOAT_EQ (ok.getY(), toast->cardBounds().getBottom() - 48.0f);

    // Following the window: a wide one gives the widest card.
    narrow.setSize (900, 600);
    EXPECT_EQ (toast->getBounds(), narrow.getLocalBounds());
    EXPECT_FLOAT_EQ (toast->cardBounds().getWidth(), 420.0f);

    // A long body makes the card at most 220 + 130 high.
    juce::String longBody;
    for (int i = 0; i < 60; ++i)
        longBody << "The export could not be written to the chosen folder. ";
    showMessage (narrow, "Export failed", longBody, true);
    // The first toast is still up, so toastOn could return that one. The loop takes the toast that
    // is not the first.
    VhMessage* tall = nullptr;
    for (auto* child : narrow.getChildren())
        if (auto* t = dynamic_cast<VhMessage*> (child); t != nullptr && t != toast)
            tall = t;
    ASSERT_NE (tall, nullptr);
    EXPECT_FLOAT_EQ (tall->cardBounds().getHeight(), 350.0f);
    tall->dismiss();
    toast->dismiss();
    EXPECT_TRUE (toastGone (narrow));
}

// Each toast must be gone before the next is shown, or toastOn could return the old one. A true
// result from keyPressed means only that the key went no further, not that it did anything.
TEST (Message, KeysAndClicksThatDismiss)
{
    applyPalette (VhApplication::housePalette());
    Stage stage (520, 400);
    showMessage (stage, "Chain is full", "A slot holds at most six plug-ins.", true);
    auto* toast = toastOn (stage);
    ASSERT_NE (toast, nullptr);
    ASSERT_TRUE (waitUntil ("the fade-in", [&] { return toast->hasFadedIn(); }));
    kitprobes::savePng (stage.createComponentSnapshot (stage.getLocalBounds(), true, 1.0f), "toast");

    // Shift+Return is swallowed and keeps the toast; a click on the card's text does nothing.
    EXPECT_TRUE (toast->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (toast->keyPressed (juce::KeyPress ('x', {}, 'x')));
    // The OK button begins 96 + 22 = 118 px from the card's right edge. A point 60 px left of the
    // centre and 20 px above it is clear of the button.
    stage.click (toast->cardBounds().getCentre().translated (-60.0f, -20.0f).roundToInt());
    // A dismissal acts through the message queue. The queue is emptied before the check, so that
    // one set off by mistake would have shown itself.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    ASSERT_EQ (toastOn (stage), toast);

    // Return dismisses.
    EXPECT_TRUE (toast->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (toastGone (stage));

    // Escape dismisses, and so do the backdrop and the OK button.
    showMessage (stage, "Export failed", "The folder is read-only.", true);
    EXPECT_TRUE (toastOn (stage)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (toastGone (stage));
    showMessage (stage, "Export failed", "The folder is read-only.", true);
    // The card is at most 420 px wide in a window of 520, so this corner point lies on the
    // backdrop.
    stage.click ({ 5, 5 });
    EXPECT_TRUE (toastGone (stage));
    showMessage (stage, "You are up to date", "This is the newest version.", false);
    stage.click (toastOn (stage)->okButtonBounds().getCentre().roundToInt());
    EXPECT_TRUE (toastGone (stage));
}

// A posted dismissal can outlive the toast it was meant for. It must notice that its target is
// gone, and a second dismissal of the same toast must be as harmless as the first.
TEST (Message, ADismissalThatRunsLateDoesNothing)
{
    applyPalette (VhApplication::housePalette());
    auto parent = std::make_unique<juce::Component>();
    parent->setSize (400, 300);
    showMessage (*parent, "Measurement running", "Wait for it.", false);
    // A SafePointer turns null when its component is deleted, so it can still be asked once the
    // parent is gone. A raw pointer could not.
    juce::Component::SafePointer<VhMessage> toast (toastOn (*parent));
    ASSERT_NE (toast, nullptr);

    // Two dismissals posted, then the parent dies before either runs.
    toast->dismiss();
    toast->dismiss();
    parent.reset();
    // Both posted callbacks run here, when the toast no longer exists.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (toast.getComponent(), nullptr);
}

// Which click opens or closes which popup, driven by clicks and keys through a real window.
#include "uikit/ZuPopup.h"

#include "uikit/PopupStage.h"

#include <gtest/gtest.h>

using namespace popupstage;
using testsupport::waitUntil;

namespace
{
// A default skin keeps the house style out of these tests, which are about opening and closing
// only.
ZuPopup::Skin plainSkin()
{
    return {};
}

// Two anchors far apart on one window, each opening a plain box. Members are destroyed in reverse
// order, so the anchors go before the stage, whose destructor closes what is left and waits for
// it.
struct PopupRules : ::testing::Test
{
    PopupRules()
    {
        for (auto* a : { &first, &second })
        {
            stage.addAndMakeVisible (a);
            a->open = [this] (Anchor& anchor) { openBox (anchor, skin); };
        }
        first.setBounds (20, 20, 80, 30);
        second.setBounds (480, 340, 80, 30);
    }

    ::testing::AssertionResult allClosed()
    {
        // A closing popup can stay in the entries for a while, so this waits for the list to empty
        // instead of reading it once.
        return waitUntil ("every popup to be gone", [] { return ZuPopup::detail::openPopups().entries.empty(); });
    }

    ZuPopup::Skin skin = plainSkin();
    Stage stage;
    Anchor first { 0 }, second { 0 };
};
} // namespace

TEST_F (PopupRules, ClickingTheOpenerAgainClosesItsPopupAndTheClickDoesNothingElse)
{
    stage.clickOn (first);
    ASSERT_TRUE (ZuPopup::isOpen ({ &first }));
    // An opener is a component together with a key, so the same anchor with key 1 counts as
    // another opener.
    EXPECT_FALSE (ZuPopup::isOpen ({ &first, 1 }));
    EXPECT_FALSE (ZuPopup::isDismissingClick());

    // Without this wait the second click would fall within the grace that follows opening, when
    // outside clicks are ignored.
    letGraceRunOut();
    stage.clickOn (first);
    EXPECT_TRUE (ZuPopup::isDismissingClick());
    EXPECT_FALSE (ZuPopup::isOpen ({ &first }));
    ASSERT_TRUE (allClosed());

    // Nothing opens through the layer until the next press, by mouse or keyboard.
    EXPECT_FALSE (ZuPopup::Opener (&second).prepareToOpen());
    // A new press ends the dismissing state left by the last click, so the same anchor can open
    // again.
    stage.clickOn (first);
    EXPECT_TRUE (ZuPopup::isOpen ({ &first }));
}

TEST_F (PopupRules, OutsideClicksWithinTheGraceAreIgnoredAndLaterOnesCloseEverything)
{
    stage.clickOn (first);
    ASSERT_TRUE (ZuPopup::isOpen ({ &first }));
    // This point is bare window, clear of both anchors, so the click can only count as an outside
    // one.
    stage.click ({ 300, 380 });
    EXPECT_TRUE (ZuPopup::isOpen ({ &first }));
    EXPECT_FALSE (ZuPopup::isDismissingClick());

    letGraceRunOut();
    stage.click ({ 300, 380 });
    EXPECT_TRUE (ZuPopup::isDismissingClick());
    EXPECT_TRUE (allClosed());
}

TEST_F (PopupRules, NestedBoxesCloseFromTheLevelAClickLeaves)
{
    auto* inner = new Anchor (7);
    inner->setBounds (10, 10, 60, 24);
    inner->open = [this] (Anchor& anchor) { openBox (anchor, skin); };
    first.open = [this, inner] (Anchor& anchor) { openBox (anchor, skin, inner); };

    stage.clickOn (first);
    ASSERT_TRUE (ZuPopup::isOpen ({ &first }));
    letGraceRunOut();
    stage.clickOn (*inner);
    EXPECT_TRUE (ZuPopup::isOpen ({ inner, 7 }));
    EXPECT_TRUE (ZuPopup::isOpen ({ &first })) << "the lower box stays open";
    // openCount() leaves out entries that are closing, so 2 means that both boxes are really open.
    EXPECT_EQ (openCount(), 2u);

    // A click outside the top box that lands inside the lower one closes the top one only.
    letGraceRunOut();
    auto* lowerBox = ZuPopup::detail::openPopups().entries[0]->box.getComponent();
    auto* topBox = ZuPopup::detail::openPopups().entries[1]->box.getComponent();
    juce::Point<int> inLower;
    // Looks for a point at least 20 px in from the lower box's sides and bottom that the top box
    // doesn't cover. The loops don't stop at a match, so the last one found is kept.
    for (int y = lowerBox->getBottom() - 20; y > lowerBox->getY(); y -= 4)
        for (int x = lowerBox->getX() + 20; x < lowerBox->getRight() - 20; x += 4)
            if (! topBox->getBounds().contains (x, y))
                inLower = { x, y };
    // The point starts at the origin, so an origin here means that the top box covered every point
    // tried.
    ASSERT_FALSE (inLower.isOrigin());
    stage.click (inLower);
    ASSERT_TRUE (waitUntil ("the top box to go", [] { return ZuPopup::detail::openPopups().entries.size() == 1; }));
    EXPECT_TRUE (ZuPopup::isOpen ({ &first }));

    // Escape closes the box's own level.
    ASSERT_TRUE (stage.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (allClosed());
}

TEST_F (PopupRules, DeletingTheAnchorClosesItsPopup)
{
    auto doomed = std::make_unique<Anchor> (3);
    stage.addAndMakeVisible (*doomed);
    doomed->setBounds (200, 200, 60, 24);
    doomed->open = [this] (Anchor& anchor) { openBox (anchor, skin); };
    stage.clickOn (*doomed);
    ASSERT_EQ (openCount(), 1u);
    doomed.reset();
    // Checked without waiting: the popup must count as closed as soon as its anchor is deleted.
    // Only the removal of its entry may take longer, which allClosed() allows for.
    EXPECT_EQ (openCount(), 0u);
    EXPECT_TRUE (allClosed());
}

TEST_F (PopupRules, MenusReportTheirResultAndAnOutsideClickOnTheirOpenerDoesNotReopen)
{
    std::vector<int> results;
    first.open = [&results] (Anchor& anchor) {
        juce::PopupMenu m;
        m.addItem (1, "Export...");
        m.addItem (2, "Copy Card to Clipboard");
        ZuPopup::menu ({}, m, { &anchor }, [&results] (int r) { results.push_back (r); });
    };

    stage.clickOn (first);
    ASSERT_TRUE (ZuPopup::isOpen ({ &first }));

    // Escape dismisses it without a press: the result is 0 and nothing else closes.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (waitUntil ("the menu's result", [&] { return results.size() == 1; }));
    EXPECT_EQ (results[0], 0);
    EXPECT_FALSE (ZuPopup::isDismissingClick());
    EXPECT_TRUE (allClosed());

    // Open again, then click the opener: the menu closes and stays closed.
    stage.clickOn (first);
    ASSERT_TRUE (ZuPopup::isOpen ({ &first }));
    letGraceRunOut();
    stage.clickOn (first);
    ASSERT_TRUE (waitUntil ("the second menu's result", [&] { return results.size() == 2; }));
    // Messages still in the queue are delivered first, so that a late reopening would show up in
    // the checks below.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (results[1], 0);
    EXPECT_FALSE (ZuPopup::isOpen ({ &first }));
    EXPECT_TRUE (allClosed());
}

// A chip's picker through the real popup layer: it opens in a box pointing at the chip, keyed to
// the chip, and a choice made in it reaches the chip's handler.
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "support/CardPictures.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"
#include "uikit/ZuPickerView.h"
#include "uikit/ZuPopupDetail.h"

#include <gtest/gtest.h>

TEST (ChipPopup, TheModePickerOpensAtTheChipAndItsChoiceReachesTheView)
{
    testsupport::TemporaryHome home;
    auto component = std::make_unique<VhMainComponent>();
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    component->addToDesktop (0);
    component->setVisible (true);
    component->selectTab (VhTab::frequency);
    component->viewState().setOverviewShown (false);
    component->tab<VhFrequencyTab>().setCurveMulti (false);
    component->resized();

    // The chip clicked where it lies in the strip, as JUCE routes the press and the release.
    auto& strip = testsupport::childWithId<VhChipStrip> (*component, "chips");
    const auto chips = strip.shownChips();
    ASSERT_EQ (chips[0].label, "MODE");
    const auto click = testsupport::WindowPointer (*component).eventAt (strip.chipBounds (0).getCentre()).getEventRelativeTo (&strip);
    strip.mouseDown (click);
    strip.mouseUp (click);

    ASSERT_TRUE (ZuPopup::isOpen ({ &strip, 1000 }));
    EXPECT_FALSE (ZuPopup::isOpen ({ &strip, 1001 }));
    const auto& entry = *ZuPopup::detail::openPopups().entries.back();
    EXPECT_EQ (entry.area, strip.chipBounds (0).toNearestInt());
    auto* box = entry.box.getComponent();
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (testsupport::waitUntil ("the box to show", [box] {
        return box->isShowing() && ! juce::Desktop::getInstance().getAnimator().isAnimating (box);
    }));

    // The chip sits at the foot of the window, so the box opens above it, over its centre.
    const auto chip = strip.chipBounds (0);
    const auto boxArea = component->getLocalArea (box->getParentComponent(), box->getBounds()).toFloat();
    // (Its arrow reaches a few pixels into the chip.)
    EXPECT_LT (boxArea.getY(), chip.getY());
    EXPECT_LE (boxArea.getBottom(), chip.getCentreY());
    EXPECT_GT (boxArea.getBottom(), chip.getY() - 40.0f);
    EXPECT_TRUE (boxArea.getHorizontalRange().contains (chip.getCentreX()));

    auto snapshot = component->createComponentSnapshot (boxArea.getUnion (chip).expanded (8.0f).toNearestInt()
                                                            .getIntersection (component->getLocalBounds()));
    cardpictures::keepForLooking (snapshot, "chip-mode-picker");

    // The keyboard walks from the current entry (SINGLE) to MULTI-LEVEL and chooses it.
    ZuPopup::detail::PickerView* view = nullptr;
    for (auto* child : box->getChildren())
        if (auto* v = dynamic_cast<ZuPopup::detail::PickerView*> (child))
            view = v;
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (component->tab<VhFrequencyTab>().curveMulti());
    EXPECT_EQ (strip.shownChips()[1].lockedText, "SET BY MODE");
    ASSERT_TRUE (testsupport::waitUntil ("the picker to close", [] { return ZuPopup::detail::openPopups().entries.empty(); }));
    component.reset();
}

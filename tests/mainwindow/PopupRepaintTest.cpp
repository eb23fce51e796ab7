// What the real main component repaints when a picker or a menu opens over it and closes again,
// held against the pixels that change: on screen, a changed pixel that no repaint covers stays
// stale, and a whole window repainted for a popup keeps a busy machine painting for up to a second.
#include "mainwindow/VhExportMenuKey.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "support/RepaintRecorder.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"
#include "support/WindowOverlays.h"
#include "uikit/KitProbes.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuPopupDetail.h"

#include <gtest/gtest.h>

namespace
{
int pixelsOf (juce::Rectangle<int> area)
{
    return area.getWidth() * area.getHeight();
}

/** The pixels of the area that differ between two pictures. */
int changedWithin (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    area = area.getIntersection (a.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += cardpictures::channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 0 ? 1 : 0;
    return count;
}
} // namespace

TEST (PopupRepaint, OpeningAndClosingAPickerOrAMenuRepaintsWhatItChangesAndNotTheWindow)
{
    testsupport::TemporaryHome home;
    ZuFonts::load();
    auto component = std::make_unique<VhMainComponent>();
    testsupport::welcomeCard (*component).markSeen();
    component->selectTab (VhTab::frequency);
    component->viewState().setOverviewShown (false);
    component->resized();
    component->setVisible (true); // an invisible component asks for no repaints
    auto* recorder = new testsupport::RepaintRecorder();
    component->setCachedComponentImage (recorder); // the component owns it from here
    ASSERT_TRUE (testsupport::deliverQueuedMessages());

    const auto snapshot = [&component] {
        return component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
    };
    const auto popupBox = [] () -> juce::Component* {
        const auto& entries = ZuPopup::detail::openPopups().entries;
        return entries.empty() ? nullptr : entries.back()->box.getComponent();
    };

    auto& chips = testsupport::childWithId<VhChipStrip> (*component, "chips");
    const testsupport::WindowPointer pointer (*component);
    // Pressed and let go on the chip with no hover before, so that only the popup changes the look.
    const auto clickChip = [&chips, &pointer] (int index) {
        const auto event = pointer.eventAt (chips.chipBounds (index).getCentre()).getEventRelativeTo (&chips);
        chips.mouseDown (event);
        chips.mouseUp (event);
    };

    struct Case
    {
        const char* what;
        std::function<void()> open;
        juce::Rectangle<int> opener; // the control that looks open while its popup is
        juce::Component* anchor;     // the component its popup is keyed to
        int key;
    };
    const Case cases[] = {
        { "the first chip's picker", [&clickChip] { clickChip (0); }, chips.chipBounds (0).getSmallestIntegerContainer(),
          &chips, 1000 },
        { "the second chip's picker", [&clickChip] { clickChip (1); }, chips.chipBounds (1).getSmallestIntegerContainer(),
          &chips, 1001 },
        { "the EXPORT menu", [&component] { component->exports().showExportMenu(); },
          testsupport::buttonBox (*component, "export").getSmallestIntegerContainer(), component.get(), exportMenuKey },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto closed = snapshot();
        recorder->clear();
        c.open();
        ASSERT_TRUE (ZuPopup::isOpen ({ c.anchor, c.key }));
        auto* box = popupBox();
        ASSERT_NE (box, nullptr);
        ASSERT_EQ (box->getParentComponent(), component.get());
        // The picker's box slides into place while it fades in; its pixels are final once it stands.
        ASSERT_TRUE (testsupport::waitUntil ("the popup to stand", [box] {
            return box->isVisible() && ! juce::Desktop::getInstance().getAnimator().isAnimating (box);
        }));
        const auto boxArea = box->getBounds();
        // A picture of the whole paints the window around an opaque child with that child clipped
        // out, which moves the pixels along its edge by a level or two; on screen nothing repaints
        // them, as nothing asks to. That one-pixel ring around the popup is not judged.
        juce::RectangleList<int> edgeRing (boxArea.expanded (1));
        edgeRing.subtract (boxArea);
        const auto open = snapshot();
        kitprobes::savePng (open, "popup-repaint-" + juce::String (c.key));

        // Opening: the popup and the opener's open look appear, and every changed pixel was asked for.
        const auto opening = testsupport::pixelChanges (closed, open, *recorder, edgeRing);
        EXPECT_EQ (opening.stale, 0) << "changed pixels that no repaint covers on opening";
        EXPECT_GT (changedWithin (closed, open, boxArea), pixelsOf (boxArea) / 2);
        EXPECT_GT (changedWithin (closed, open, c.opener), 0) << "the opener shows no open look";
        EXPECT_EQ (recorder->wholeRepaints, 0);
        // The box with 8 px around, which holds its first placement in the framework's wider frame
        // before the house look narrows it and the start of its 5 px slide, and the opener.
        const auto budget = pixelsOf (boxArea.expanded (8)) + pixelsOf (c.opener.expanded (4));
        EXPECT_LE (recorder->repaintedPixels(), budget);

        // Closing puts back every pixel the popup changed, through repaints of what it covered.
        recorder->clear();
        ZuPopup::detail::closeFrom (0);
        ASSERT_TRUE (testsupport::waitUntil ("the popup to close", [] { return ZuPopup::detail::openPopups().entries.empty(); }));
        const auto reclosed = snapshot();
        const auto closing = testsupport::pixelChanges (open, reclosed, *recorder, edgeRing);
        EXPECT_EQ (closing.stale, 0) << "changed pixels that no repaint covers on closing";
        EXPECT_EQ (changedWithin (closed, reclosed, closed.getBounds()), 0) << "the window does not look as before";
        EXPECT_EQ (recorder->wholeRepaints, 0);
        EXPECT_LE (recorder->repaintedPixels(), pixelsOf (boxArea) + pixelsOf (c.opener.expanded (4)));
    }
    component.reset();
}

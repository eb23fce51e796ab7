// The first-run welcome card and the keyboard-shortcut card, painted by the real main component's
// overlay children into an image and probed pixel by pixel.
#include "mainwindow/VhMainComponent.h"
#include "uikit/ZuColours.h"

#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowOverlays.h"
#include "uikit/KitProbes.h"

#include <gtest/gtest.h>

namespace
{
/** The overlay child with that component ID, painted alone on a blank image of the window's size. */
juce::Image paintedBy (VhMainComponent& component, const juce::String& overlayId)
{
    auto image = kitprobes::blankImage (component.getWidth(), component.getHeight());
    auto* overlay = component.findChildWithID (overlayId);
    EXPECT_NE (overlay, nullptr) << overlayId;
    if (overlay != nullptr)
    {
        juce::Graphics g (image);
        g.setOrigin (overlay->getPosition());
        overlay->paintEntireComponent (g, true);
    }
    return image;
}

juce::Colour at (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}

::testing::AssertionResult isColour (juce::Colour seen, juce::Colour expected, int alphaTolerance = 1)
{
    const bool same = std::abs ((int) seen.getAlpha() - (int) expected.getAlpha()) <= alphaTolerance
                   && std::abs ((int) seen.getRed() - (int) expected.getRed()) <= 2
                   && std::abs ((int) seen.getGreen() - (int) expected.getGreen()) <= 2
                   && std::abs ((int) seen.getBlue() - (int) expected.getBlue()) <= 2;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "saw " << seen.toDisplayString (true) << ", expected " << expected.toDisplayString (true);
}

/** Whether the area holds a pixel brighter than any of the card's own faces: white text. */
bool holdsWhiteText (const juce::Image& image, juce::Rectangle<float> area)
{
    const auto box = area.getSmallestIntegerContainer().getIntersection (image.getBounds());
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.8f)
                return true;
    return false;
}

/** The shortcut card shown (from transparent when it was hidden) and faded in by that many steps
    of its timer, which the test takes over. */
VhShortcutCard& showShortcutCard (VhMainComponent& component, int steps)
{
    auto& card = testsupport::shortcutCard (component);
    if (! card.isShown())
        card.toggle();
    card.stopTimer();
    for (int step = 0; step < steps; ++step)
        card.timerCallback();
    return card;
}

struct Overlays : ::testing::Test
{
    void build()
    {
        component = std::make_unique<VhMainComponent>();
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
    }

    void TearDown() override
    {
        component.reset();
    }

    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component;
};

// The welcome card's expected rectangle in a chart frame.
juce::Rectangle<float> welcomeCardIn (juce::Rectangle<float> frame)
{
    return juce::Rectangle<float> (std::min (frame.getWidth() - 40.0f, 540.0f), 200.0f).withCentre (frame.getCentre());
}

// Probes the veil over the chart frame and the card's left and right edges.
void expectWelcomeCard (const juce::Image& image, juce::Rectangle<float> frame)
{
    const auto veil = ZuColours::background.withAlpha ((juce::uint8) 184);
    const auto card = welcomeCardIn (frame);
    const float y = card.getBottom() - 8.0f; // below the texts
    EXPECT_TRUE (isColour (at (image, frame.getTopLeft() + juce::Point (4.0f, 4.0f)), veil));
    EXPECT_TRUE (isColour (at (image, frame.getBottomRight() - juce::Point (4.0f, 4.0f)), veil));
    EXPECT_TRUE (isColour (at (image, { card.getX() - 12.0f, y }), veil));
    EXPECT_TRUE (isColour (at (image, { card.getRight() + 12.0f, y }), veil));
    for (const float x : { card.getX() + 3.0f, card.getCentreX(), card.getRight() - 4.0f })
    {
        const auto inside = at (image, { x, y });
        EXPECT_EQ (inside.getAlpha(), 255) << x;
        EXPECT_FALSE (isColour (inside, veil.withAlpha (1.0f))) << x;
    }
    // Nothing outside the chart frame.
    EXPECT_EQ (at (image, { frame.getX() - 4.0f, frame.getY() + 4.0f }).getAlpha(), 0);
    EXPECT_EQ (at (image, { 4.0f, 4.0f }).getAlpha(), 0);

    // The title and the three steps are white text, at the left of the card's content.
    const auto content = card.reduced (28.0f, 0.0f).withTrimmedTop (22.0f);
    EXPECT_TRUE (holdsWhiteText (image, content.withHeight (26.0f)));
    for (int step = 0; step < 3; ++step)
        EXPECT_TRUE (holdsWhiteText (image, content.withTrimmedTop (32.0f + 32.0f * (float) step).withHeight (32.0f).withTrimmedLeft (22.0f)))
            << step;
}
} // namespace

TEST_F (Overlays, WelcomeCardVeilsTheChartOnAFirstStart)
{
    build();
    ASSERT_FALSE (testsupport::welcomeCard (*component).isSeen());
    const auto frame = component->getLayout().chartFrame.toFloat();
    ASSERT_GT (frame.getWidth() - 40.0f, 540.0f);
    expectWelcomeCard (paintedBy (*component, "overlay.welcome"), frame);
}

TEST_F (Overlays, WelcomeCardNarrowsWithANarrowChart)
{
    build();
    component->setSize (700, 900);
    const auto frame = component->getLayout().chartFrame.toFloat();
    ASSERT_LT (frame.getWidth() - 40.0f, 540.0f);
    expectWelcomeCard (paintedBy (*component, "overlay.welcome"), frame);
}

TEST_F (Overlays, WelcomeCardStaysAwayOnceSeen)
{
    {
        VhSettings settings;
        settings.file->setValue ("onboard.seen", true);
        settings.saveNowIfNeeded();
    }
    build();
    EXPECT_TRUE (testsupport::welcomeCard (*component).isSeen());
    EXPECT_TRUE (kitprobes::inkBounds (paintedBy (*component, "overlay.welcome")).isEmpty());
}

TEST_F (Overlays, WelcomeCardGoesWhenAPluginIsLoaded)
{
    build();
    ASSERT_FALSE (kitprobes::inkBounds (paintedBy (*component, "overlay.welcome")).isEmpty());
    juce::String error;
    ASSERT_TRUE (component->tabContext().pluginSlots().getSlot (1)->loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1))
        << error;
    EXPECT_FALSE (testsupport::welcomeCard (*component).isSeen());
    EXPECT_TRUE (kitprobes::inkBounds (paintedBy (*component, "overlay.welcome")).isEmpty());
}

TEST_F (Overlays, ShortcutCardFollowsItsFlagAndFade)
{
    build();
    EXPECT_TRUE (kitprobes::inkBounds (paintedBy (*component, "overlay.shortcuts")).isEmpty());

    // Shown, it starts fully transparent.
    auto& shortcuts = showShortcutCard (*component, 0);
    EXPECT_EQ (shortcuts.fade(), 0.0f);
    EXPECT_TRUE (kitprobes::inkBounds (paintedBy (*component, "overlay.shortcuts")).isEmpty());

    const auto card = juce::Rectangle<float> (580.0f, 508.0f).withCentre (component->getLocalBounds().toFloat().getCentre());
    const juce::Point<float> corner { 3.0f, 3.0f }, besideCard { card.getX() - 12.0f, card.getCentreY() },
        inCard { card.getCentreX(), card.getBottom() - 6.0f };

    // Eight steps of 0.14 bring it in whole.
    showShortcutCard (*component, 8);
    EXPECT_EQ (shortcuts.fade(), 1.0f);
    const auto shown = paintedBy (*component, "overlay.shortcuts");
    const auto veil = juce::Colours::black.withAlpha (0.55f);
    EXPECT_TRUE (isColour (at (shown, corner), veil));
    EXPECT_TRUE (isColour (at (shown, besideCard), veil));
    const auto face = at (shown, inCard);
    EXPECT_EQ (face.getAlpha(), 255);

    // After four steps the fade is 0.56 and the ease has reached 1 - 0.44^3: the veil is 0.55 of
    // that, and the opaque card drawn at that opacity over the veil keeps its colour, diluted by
    // the black beneath.
    shortcuts.hide();
    showShortcutCard (*component, 4);
    EXPECT_NEAR (shortcuts.fade(), 0.56f, 1.0e-5f);
    const auto halfway = paintedBy (*component, "overlay.shortcuts");
    const float e = 1.0f - 0.44f * 0.44f * 0.44f;
    EXPECT_TRUE (isColour (at (halfway, corner), juce::Colours::black.withAlpha (0.55f * e)));
    const float cardAlpha = e + 0.55f * e * (1.0f - e);
    const auto diluted = juce::Colour::fromFloatRGBA (face.getFloatRed() * e / cardAlpha, face.getFloatGreen() * e / cardAlpha,
                                                      face.getFloatBlue() * e / cardAlpha, cardAlpha);
    EXPECT_TRUE (isColour (at (halfway, inCard), diluted, 2));
}

namespace
{
// Row i of the shortcut list and the key cap a shortcut row draws in it.
juce::Rectangle<float> keyCapOfRow (juce::Rectangle<float> card, int i)
{
    return { card.getX() + 24.0f, card.getY() + 44.0f + 26.0f * (float) i + 2.0f, 104.0f, 22.0f };
}
} // namespace

TEST_F (Overlays, ShortcutRowsAreKeysUnderThreeHeadings)
{
    build();
    showShortcutCard (*component, 8);
    const auto image = paintedBy (*component, "overlay.shortcuts");
    const auto card = juce::Rectangle<float> (580.0f, 534.0f).withCentre (component->getLocalBounds().toFloat().getCentre());

    // A key cap holds its key in white; a heading is dim text with no cap.
    for (int row = 0; row < 18; ++row)
    {
        const bool heading = row == 0 || row == 10 || row == 14;
        EXPECT_EQ (holdsWhiteText (image, keyCapOfRow (card, row)), ! heading) << row;
    }
    // The header's title in the secondary text colour, and nothing white in it.
    EXPECT_FALSE (holdsWhiteText (image, card.withHeight (34.0f)));
}

TEST_F (Overlays, ShortCardKeepsTheRowsThatFit)
{
    build();
    component->setSize (1200, 300);
    showShortcutCard (*component, 8);
    const auto image = paintedBy (*component, "overlay.shortcuts");

    // 300 - 80 high: the list's 176 pixels hold six whole rows and 20 pixels of the seventh.
    const auto card = juce::Rectangle<float> (580.0f, 220.0f).withCentre ({ 600.0f, 150.0f });
    EXPECT_EQ (at (image, { card.getCentreX(), card.getBottom() - 3.0f }).getAlpha(), 255);
    EXPECT_TRUE (isColour (at (image, { card.getCentreX(), card.getBottom() + 12.0f }), juce::Colours::black.withAlpha (0.55f)));
    for (int row = 1; row <= 5; ++row)
        EXPECT_TRUE (holdsWhiteText (image, keyCapOfRow (card, row))) << row;
    EXPECT_TRUE (holdsWhiteText (image, keyCapOfRow (card, 6).withHeight (16.0f)));
    // The rest get no room: nothing is drawn below the card.
    EXPECT_FALSE (holdsWhiteText (image, { card.getX(), card.getBottom(), card.getWidth(), 60.0f }));
}

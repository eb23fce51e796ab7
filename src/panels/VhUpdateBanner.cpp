/*
 * Draws the update card, fades it in and turns mouse positions into its two callbacks. A timer
 * started by the constructor advances one progress value, and paint derives both the opacity and
 * the vertical offset from it. The button rectangles come from two functions shared by drawing,
 * hover and click handling, so a change there moves all three together. The banner neither opens
 * the address it holds nor removes itself; that is left to the callbacks.
 */
#include "panels/VhUpdateBanner.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

VhUpdateBanner::VhUpdateBanner (juce::String latestVersion, juce::String currentVersion, juce::String downloadAddress)
    : latest (std::move (latestVersion)), current (std::move (currentVersion)), download (std::move (downloadAddress))
{
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (true, true);
    startTimer (16);
}

VhUpdateBanner::~VhUpdateBanner()
{
    stopTimer();
}

juce::Rectangle<float> VhUpdateBanner::closeBounds() const
{
    // In a banner of 480 x 96 the close button lies at x 436, y 37, and the download button at x
    // 306, y 30. The latter ends at 424, which leaves 12 pixels between them.
    return { (float) getWidth() - 44.0f, (float) getHeight() / 2.0f - 11.0f, 22.0f, 22.0f };
}

juce::Rectangle<float> VhUpdateBanner::downloadBounds() const
{
    return { (float) getWidth() - 174.0f, (float) getHeight() / 2.0f - 18.0f, 118.0f, 36.0f };
}

void VhUpdateBanner::timerCallback()
{
    // 0.0625 is 1/16 and exact in binary, so the sum reaches 1 on the sixteenth tick, the timer
    // stops and the repaint below draws the final state.
    shown = std::min (shown + 0.0625f, 1.0f);
    if (shown >= 1.0f)
        stopTimer();
    repaint();
}

void VhUpdateBanner::paint (juce::Graphics& g)
{
    const float e = juce::jlimit (0.0f, 1.0f, shown);
    // Cubic ease-out, fast at first and slow at the end: at e = 0.5, s is 0.875, so the card is
    // 87.5 % opaque and 1.5 pixels below its resting place.
    const float s = 1.0f - std::pow (1.0f - e, 3.0f);
    // The layer opened here must be closed at the end of paint under the same condition. Both
    // tests use the local e, so they cannot disagree.
    if (e < 1.0f)
        g.beginTransparencyLayer (std::max (s, 0.05f));
    g.addTransform (juce::AffineTransform::translation (0.0f, (1.0f - s) * 12.0f));

    const float W = (float) getWidth(), H = (float) getHeight();
    const juce::Rectangle<float> card (10.0f, 10.0f, std::max (W - 20.0f, 0.0f), std::max (H - 20.0f, 0.0f));
    juce::Path cardPath;
    cardPath.addRoundedRectangle (card, 8.0f);
    ZuHouseTheme::drawShadowedPath (g, cardPath);
    {
        // The clip cuts the 3-pixel accent strip to the card's rounded corners. It ends with this
        // block, before the buttons and texts are drawn.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (cardPath);
        g.setColour (ZuColours::accent.withAlpha ((juce::uint8) 0xe6));
        g.fillRect (juce::Rectangle<float> (10.0f, 10.0f, card.getWidth(), 3.0f));
    }

    const auto close = closeBounds();
    if (closeHovered)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x17));
        g.fillRoundedRectangle (close, 4.0f);
    }
    g.setColour (closeHovered ? ZuColours::text : ZuColours::textMuted);
    g.drawLine (close.getX() + 6.0f, close.getY() + 6.0f, close.getX() + 16.0f, close.getY() + 16.0f, 1.6f);
    g.drawLine (close.getX() + 6.0f, close.getY() + 16.0f, close.getX() + 16.0f, close.getY() + 6.0f, 1.6f);

    const auto button = downloadBounds();
    ZuHouseTheme::drawAccentButton (g, button, true, downloadHovered ? 1.0f : 0.0f, ZuColours::accent);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (12.0f, 700));
    ZuHouseTheme::drawTrackedText (g, "DOWNLOAD", button, juce::Justification::centred, 1.4f);

    // The texts start at x 28, so subtracting 42 ends them 14 pixels before the download button.
    const float columnWidth = button.getX() - 42.0f;
    // Centres a text block 52 pixels high in the card: at height 96 this is (76 - 52) / 2 + 10 =
    // 22, which puts the three rows at 22, 39 and 60.
    const float t = (std::max (H - 20.0f, 0.0f) - 52.0f) / 2.0f + 10.0f;
    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (12.0f, 700));
    ZuHouseTheme::drawTrackedText (g, "UPDATE AVAILABLE", { 28.0f, t, columnWidth, 14.0f }, juce::Justification::centredLeft, 1.6f);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (17.0f, 700));
    g.drawText ("KELDARA " + latest, juce::Rectangle<float> (28.0f, t + 17.0f, columnWidth, 21.0f),
                juce::Justification::centredLeft, true);
    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (12.0f, 500));
    g.drawText ("You're on " + current + " - free update", juce::Rectangle<float> (28.0f, t + 38.0f, columnWidth, 14.0f),
                juce::Justification::centredLeft, true);

    if (e < 1.0f)
        g.endTransparencyLayer();
}

void VhUpdateBanner::mouseMove (const juce::MouseEvent& e)
{
    const bool overDownload = downloadBounds().contains (e.position);
    const bool overClose = closeBounds().contains (e.position);
    setMouseCursor (overDownload || overClose ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Mouse moves arrive often, so a repaint is asked for only when a hover flag changes.
    if (overDownload != downloadHovered || overClose != closeHovered)
    {
        downloadHovered = overDownload;
        closeHovered = overClose;
        repaint();
    }
}

void VhUpdateBanner::mouseExit (const juce::MouseEvent&)
{
    downloadHovered = closeHovered = false;
    repaint();
}

void VhUpdateBanner::mouseUp (const juce::MouseEvent& e)
{
    if (downloadBounds().contains (e.position))
    {
        if (onDownload != nullptr)
            onDownload();
    }
    else if (closeBounds().contains (e.position) && onDismiss != nullptr)
    {
        onDismiss();
    }
}

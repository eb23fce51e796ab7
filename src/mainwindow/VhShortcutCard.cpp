/*
 * Shows a fixed list of keys on a card over a dimmed window. toggle flips the shown flag and
 * starts a short fade; the timer advances the fade and stops itself, and paint derives its opacity
 * from it. While hidden, the component neither paints nor takes the mouse.
 */
#include "mainwindow/VhShortcutCard.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuPopup.h"

namespace
{
struct Shortcut
{
    const char* key;
    // Tested by paintShortcutRow to choose between a heading and a key cap with text.
    const char* description; // empty for a section heading
};

// Describes the keys; the key handling itself lives with the window's key press.
constexpr Shortcut shortcuts[] = {
    { "MEASURE", "" },
    { "ENTER", "run this view's measurement (or cancel one)" },
    { "K", "run a full CHECKUP - the verdict lands on the OVERVIEW" },
    { "S", "run the SHOOTOUT - A against B, head to head" },
    { "P", "show / hide the PARAMETER DECK (knobs beside the chart)" },
    { "H", "STORE the current traces as a reference curve (STORED lists them)" },
    { "L", "switch LIVE on / off (the chart follows your knobs while it runs)" },
    { "E", "open the EXPORT menu (needs a result on screen)" },
    { "Cmd/Ctrl + C", "copy the chart as a branded card to the clipboard" },
    { "CLICK", "any verdict or readout number - see the evidence behind it" },
    { "LISTEN", "" },
    { "SPACE", "start / stop audition playback" },
    { "1 / 2", "audition slot A / slot B" },
    { "N / 0", "audition the A-B null / the dry signal" },
    { "GENERAL", "" },
    { "Cmd/Ctrl + ,", "audio output - pick the device you listen through" },
    { "?", "show / hide this list" },
    { "ESC", "close a panel, or step back to the OVERVIEW" },
};

// Draws a heading across the row, or a key cap of up to 104 px with the description 14 px to its
// right.
void paintShortcutRow (juce::Graphics& g, const Shortcut& entry, juce::Rectangle<float> row)
{
    if (juce::String (entry.description).isEmpty())
    {
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (12.0f, 700));
        ZuHouseTheme::drawTrackedText (g, entry.key, row, juce::Justification::centredLeft, 1.6f);
        return;
    }

    const float capWidth = std::min (104.0f, row.getWidth());
    const auto cap = juce::Rectangle<float> (row.getX(), row.getY() + 2.0f, capWidth, row.getHeight() - 4.0f);
    ZuHouseTheme::drawTogglePill (g, cap, 4.0f, 0.0f, ZuColours::accent, 0.0f);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (12.0f, 700));
    g.drawText (entry.key, cap, juce::Justification::centred, false);

    g.setColour (ZuColours::textMuted);
    g.setFont (ZuHouseTheme::font (13.0f, 500));
    g.drawText (entry.description, row.withTrimmedLeft (capWidth + 14.0f), juce::Justification::centredLeft, true);
}
} // namespace

VhShortcutCard::VhShortcutCard() : VhOverlay ("overlay.shortcuts")
{
    // Takes clicks itself and passes none to children. Without keyboard focus, opening the card
    // does not pull the keys away from their handler.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
}

void VhShortcutCard::toggle()
{
    shown = ! shown;
    if (shown)
    {
        // Restarts the fade at each opening. Hiding needs no timer call, as the next tick sees the
        // flag and stops.
        fadeIn = 0.0f;
        startTimer (16);
    }
    repaint();
}

void VhShortcutCard::hide()
{
    if (shown)
        toggle();
}

// Lets clicks through to what lies beneath while the card is hidden.
bool VhShortcutCard::hitTest (int, int)
{
    return shown;
}

void VhShortcutCard::mouseUp (const juce::MouseEvent&)
{
    // A press that only closed a popup ends there.
    if (! ZuPopup::isDismissingClick())
        hide();
}

void VhShortcutCard::timerCallback()
{
    // The fade grows by 0.14 a tick, so it is full after eight ticks of 16 ms; the ninth stops the
    // timer.
    if (! shown || fadeIn >= 1.0f)
    {
        stopTimer();
        return;
    }
    fadeIn = std::min (1.0f, fadeIn + 0.14f);
    repaint();
}

void VhShortcutCard::paint (juce::Graphics& g)
{
    if (! shown)
        return;

    const float rest = 1.0f - fadeIn;
    // Eases out: the card appears quickly and settles slowly. At half the fade the opacity is 1 -
    // 0.125 = 0.875.
    const float opacity = 1.0f - rest * rest * rest;
    g.setColour (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, 0.55f * opacity)));
    g.fillAll();

    // Fades the card as one picture, so that its overlapping parts do not show through each other.
    // The layer has to be closed at the end.
    g.beginTransparencyLayer (opacity);
    const auto bounds = getLocalBounds().toFloat();
    // Leaves at least 40 px around the card. At the full 534 px, header and gap leave 490 for the
    // list; its 18 rows of 26 need 468, so a nineteenth would be squeezed to 22.
    const auto card = juce::Rectangle<float> (std::min (bounds.getWidth() - 80.0f, 580.0f), std::min (bounds.getHeight() - 80.0f, 534.0f))
                          .withCentre (bounds.getCentre());
    juce::Path outline;
    outline.addRoundedRectangle (card, 10.0f);
    ZuHouseTheme::drawShadowedPath (g, outline);

    auto inside = card;
    const auto header = inside.removeFromTop (34.0f);
    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (12.0f, 700));
    ZuHouseTheme::drawTrackedText (g, "KEYBOARD SHORTCUTS", header.reduced (18.0f, 0.0f), juce::Justification::centredLeft, 1.6f);
    g.setColour (ZuColours::outline);
    g.fillRect (card.getX() + 1.0f, header.getBottom(), card.getWidth() - 2.0f, 1.0f);

    auto list = inside.reduced (24.0f, 0.0f).withTrimmedTop (10.0f);
    // On a low window the rows that no longer fit come out empty and are skipped.
    for (const auto& entry : shortcuts)
        if (const auto row = list.removeFromTop (26.0f); ! row.isEmpty())
            paintShortcutRow (g, entry, row);
    g.endTransparencyLayer();
}

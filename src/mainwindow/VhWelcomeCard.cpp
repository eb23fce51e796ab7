/*
 * Draws a first-run hint over the chart for as long as isUp holds. Two flags decide that: the
 * plug-in state, which can change back and forth, and seen, which nothing here sets back to false.
 * Their setters store the flag and ask for a repaint, and paint checks isUp again each time.
 */
#include "mainwindow/VhWelcomeCard.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
constexpr const char* welcomeSteps[] = {
    "DROP A PLUGIN ONTO A SLOT ABOVE",
    "PICK A QUESTION ON THE LEFT RAIL",
    "HIT MEASURE - EVERY RESULT ENDS IN A PLAIN-LANGUAGE VERDICT",
};
} // namespace

VhWelcomeCard::VhWelcomeCard() : VhOverlay ("overlay.welcome") {}

void VhWelcomeCard::setPluginLoaded (bool loaded)
{
    // An unchanged state needs no repaint.
    if (loaded == pluginLoaded)
        return;
    pluginLoaded = loaded;
    repaint();
}

void VhWelcomeCard::markSeen()
{
    seen = true;
    repaint();
}

bool VhWelcomeCard::isUp() const
{
    return ! seen && ! pluginLoaded;
}

void VhWelcomeCard::paint (juce::Graphics& g)
{
    if (! isUp())
        return;

    const auto frame = chartFrame();
    // At 184 of 255 the background colour dims the chart but lets it show through.
    g.setColour (ZuColours::background.withAlpha ((juce::uint8) 184));
    g.fillRect (frame);

    // At most 540 wide, otherwise 20 short of the frame on either side: a frame of 400 gives a
    // card of 360.
    const auto card = juce::Rectangle<float> (std::min (frame.getWidth() - 40.0f, 540.0f), 200.0f).withCentre (frame.getCentre());
    ZuHouseTheme::drawShadowedPanel (g, card, 10.0f);

    auto content = juce::Rectangle<float> (card.getX() + 28.0f, card.getY() + 22.0f,
                                           std::max (0.0f, card.getWidth() - 56.0f), card.getHeight() - 22.0f);
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (14.0f, 700));
    ZuHouseTheme::drawTrackedText (g, "WELCOME TO KELDARA", content.removeFromTop (26.0f), juce::Justification::centredLeft, 1.6f);
    content.removeFromTop (6.0f);

    // Three rows of 32 and the gap of 4 use 100 of the 124, which leaves 24 for the dismiss line.
    // A fourth step would need 128 and take that line's room.
    auto budget = content.removeFromTop (124.0f);
    for (int step = 0; step < (int) std::size (welcomeSteps); ++step)
    {
        auto row = budget.removeFromTop (32.0f);
        g.setColour (ZuColours::highlight);
        g.setFont (ZuFonts::font (14.0f, 400));
        g.drawText (juce::String (step + 1), row.removeFromLeft (22.0f), juce::Justification::centredLeft, false);
        g.setColour (ZuColours::text);
        g.setFont (ZuFonts::font (13.0f, 700));
        ZuHouseTheme::drawTrackedText (g, welcomeSteps[step], row, juce::Justification::centredLeft, 1.0f);
    }
    budget.removeFromTop (4.0f);
    g.setColour (ZuColours::dim);
    g.setFont (ZuHouseTheme::font (12.0f, 500));
    g.drawText ("click anywhere to dismiss", budget, juce::Justification::centredLeft, false);
}

/*
 * Covers the chart with a dark veil while something is dragged over it, and tells what a drop
 * would do. show() stores what the drag carries and asks for a repaint, and paint() draws from
 * those two flags.
 */
#include "mainwindow/VhDropVeil.h"

#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

VhDropVeil::VhDropVeil() : VhOverlay ("overlay.dropVeil") {}

void VhDropVeil::show (bool carriesAudio, bool carriesPlugin)
{
    audio = carriesAudio;
    plugin = carriesPlugin;
    repaint();
}

void VhDropVeil::paint (juce::Graphics& g)
{
    // Calling show() with both flags false is how the veil disappears.
    if (! audio && ! plugin)
        return;
    const auto frame = chartFrame();
    g.setColour (juce::Colour (0xe61b1b1b));
    g.fillRoundedRectangle (frame, 8.0f);
    g.setColour (juce::Colour (0xffb0b0b0).withAlpha (0.9f));
    // Inset by 1 on each side: a width of 400 becomes 398, and a width of 1 gives 0 instead of -1.
    const auto outline = juce::Rectangle<float> (frame.getX() + 1.0f, frame.getY() + 1.0f, std::max (frame.getWidth() - 2.0f, 0.0f),
                                                 std::max (frame.getHeight() - 2.0f, 0.0f));
    g.drawRoundedRectangle (outline, 8.0f, 1.5f);

    // Centres a block of 56, the title's 30 plus the line's 26: in a frame 256 high the title
    // starts 100 down.
    const auto titleY = frame.getY() + (frame.getHeight() - 56.0f) / 2.0f;
    g.setColour (juce::Colours::white);
    g.setFont (ZuFonts::font (14.0f, 700));
    // Audio wins when the drag carries both.
    ZuHouseTheme::drawTrackedText (g, audio ? "DROP TO RENDER IT" : "DROP TO MEASURE IT",
                                   { frame.getX(), titleY, frame.getWidth(), 30.0f }, juce::Justification::centred, 2.0f);
    g.setColour (juce::Colour (0xffaab7d6));
    g.setFont (ZuFonts::font (13.0f, 500));
    g.drawText (audio ? "your audio goes through the plugin - before and after, side by side"
                      : "it lands in the free slot and the checkup runs by itself",
                juce::Rectangle<float> (frame.getX(), titleY + 30.0f, frame.getWidth(), 26.0f), juce::Justification::centred,
                false);
}

/*
 * Draws a stack of plus sign, title and subtitle, centred in a dashed box, all positions being
 * derived from the box's centre line.
 */
#include "mainwindow/VhDropZone.h"

#include "mainwindow/VhTrackedText.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

using juce::Justification;
using juce::Rectangle;

void drawDropZone (juce::Graphics& g, Rectangle<float> box, const juce::String& title, const juce::String& subtitle)
{
    // The drop overlay's drag flags belong to the file drops; until they exist the box stays idle.
    ZuHouseTheme::drawDashedOutline (g, box, 8.0f, false, 1.4f);
    // The stack is 60 high: 28 down to the title, 18 for it, a gap of 2 and 12 for the subtitle.
    // Half of that above the centre line centres it, so a box from 0 to 150 starts it at 45.
    const auto blockTop = box.getCentreY() - 30.0f;
    const auto plusCentre = juce::Point<float> (box.getCentreX(), blockTop + 10.0f);
    g.setColour (ZuColours::textMuted);
    g.fillRect (Rectangle<float> (14.0f, 1.6f).withCentre (plusCentre));
    g.fillRect (Rectangle<float> (1.6f, 14.0f).withCentre (plusCentre));
    // The max keeps the width from going negative in a box narrower than its two 20 pixel margins.
    const auto titleBand = Rectangle<float> (box.getX() + 20.0f, blockTop + 28.0f, std::max (0.0f, box.getWidth() - 40.0f), 18.0f);
    drawTracked (g, title, titleBand, 13, 700, 1.8f, ZuColours::text, Justification::centred);
    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (13, 500));
    g.drawText (subtitle, titleBand.withY (titleBand.getBottom() + 2.0f).withHeight (12.0f), Justification::centred, true);
}

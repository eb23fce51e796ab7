/*
 * Paints two status badges from stored content and stored places: a LIVE pill level with the
 * verdict row and a box at the chart frame's lower right naming what is being played. setContent
 * and setPlaces fill in the state, and paint reads it. Only a change of content asks for a
 * repaint.
 */
#include "mainwindow/VhChartBadges.h"

#include "mainwindow/VhTrackedText.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

using juce::Rectangle;

namespace
{
void paintLiveBadge (juce::Graphics& g, Rectangle<float> frame, float centreY)
{
    // The pill is 80 wide and starts 90 left of the frame's right edge, which leaves a gap of 10.
    const Rectangle<float> pill { frame.getRight() - 90.0f, centreY - 12.0f, 80, 24 };
    ZuHouseTheme::drawTogglePill (g, pill, 12, 1.0f, ZuColours::accent, 0.0f);
    const Rectangle<float> dot { pill.getX() + 10.0f, pill.getCentreY() - 3.5f, 7, 7 };
    g.setColour (ZuColours::text.withAlpha (0.3f));
    // The faint halo is 12 across around a dot of 7, so it starts 2.5 further left and up to share
    // the dot's centre.
    g.fillEllipse (dot.getX() - 2.5f, dot.getY() - 2.5f, 12, 12);
    g.setColour (ZuColours::text);
    g.fillEllipse (dot);
    drawTracked (g, "LIVE", { pill.getX() + 20.0f, pill.getY(), 60, 24 }, 12, 700, 1.6f, ZuColours::text);
}

void paintListeningBadge (juce::Graphics& g, Rectangle<float> frame, int source)
{
    // Source 0 keeps these defaults, as does a value above 3.
    juce::String word { "BYPASS" };
    auto colour = ZuColours::textMuted;
    if (source == 1)
        word = "A", colour = slotColour (0);
    else if (source == 2)
        word = "B", colour = slotColour (1);
    else if (source == 3)
        word = "NULL", colour = ZuColours::danger;

    const Rectangle<float> box { frame.getRight() - 150.0f, frame.getBottom() - 64.0f, 138, 52 };
    ZuHouseTheme::drawShadowedPanel (g, box, 10);
    g.setColour (colour.withAlpha (0.14f));
    g.fillRoundedRectangle (box, 10);
    g.setColour (colour.withAlpha (0.55f));
    g.drawRoundedRectangle (box.reduced (0.5f), 10, 1);
    g.setColour (colour);
    g.setFont (ZuFonts::font (20, 700));
    // The word is centred in the upper 36 of the box's 52, and the line below it takes 30 to 48.
    g.drawText (word, box.withHeight (36), juce::Justification::centred, false);
    drawTracked (g, "SPACE STOPS", { box.getX(), box.getY() + 30, 138, 18 }, 12, 700, 0.8f, ZuColours::dim);
}
} // namespace

VhChartBadges::VhChartBadges()
{
    setComponentID (componentId);
    // The badges cover the whole window, so without this they would swallow the clicks meant for
    // the pages beneath.
    setInterceptsMouseClicks (false, false);
}

void VhChartBadges::setContent (VhChartBadgesContent contentToShow)
{
    // Compared before the content is overwritten, so setting the same content again costs no
    // repaint.
    const auto changed = contentToShow.liveShown != content.liveShown || contentToShow.listening != content.listening;
    content = contentToShow;
    if (changed)
        repaint();
}

// Stores the places without asking for a repaint; they take effect the next time the badges are
// painted.
void VhChartBadges::setPlaces (juce::Rectangle<float> chartFrame, float verdictRowCentreY)
{
    frame = chartFrame;
    liveCentreY = verdictRowCentreY;
}

void VhChartBadges::paint (juce::Graphics& g)
{
    if (content.liveShown)
        paintLiveBadge (g, frame, liveCentreY);
    if (content.listening >= 0)
        paintListeningBadge (g, frame, content.listening);
}

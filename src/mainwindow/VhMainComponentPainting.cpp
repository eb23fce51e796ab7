#include "mainwindow/VhMainComponent.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuHouseTheme.h"

using juce::Justification;
using juce::Rectangle;

namespace
{
void paintHeader (VhMainComponent& c, juce::Graphics& g)
{
    const auto W = (float) c.getWidth();
    g.setColour (juce::Colour (0xff171717));
    g.fillRect (Rectangle<float> (0, 0, W, 40));
    g.setColour (ZuColours::outline);
    g.fillRect (Rectangle<float> (0, 39, W, 1));
    ZuHouseTheme::drawLogo (g, { (W - 200.0f) / 2.0f, 12, 200, 16 }, ZuColours::text, Justification::centred);
}
} // namespace

void VhMainComponent::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    ZuHouseTheme::drawGlowBackdrop (g, { 0, 0, W, H }, juce::Colour (0xff292732), 0.3f);
    paintHeader (*this, g);
    // The rail, the tab strip, the chip strip, the pages, the empty page, the chart and its
    // readouts are children that paint themselves: the window draws the frame they lie in.
    const auto frame = layout.chartFrame.toFloat();
    const auto pageShown = findingsPage->isVisible() || shootoutPage->isVisible() || overviewPage->isVisible();
    if (pageShown)
        ZuHouseTheme::drawRaisedButton (g, frame, 8);
    else
        ZuHouseTheme::drawWell (g, frame, 8);
}

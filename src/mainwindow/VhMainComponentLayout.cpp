/*
 * Turns the window's size and the page state into bounds for the child components. The header and
 * chip band are taken first, then the parameter deck and tab strip when shown, and the chart frame
 * gets what is left. Later placements read earlier ones, so the order of the calls matters.
 * Toggling the deck runs the same layout again.
 */
#include "mainwindow/VhMainComponent.h"

namespace
{
constexpr int topHeight = 104;
constexpr int contentX = 168;
constexpr int deckWidth = 272;
constexpr int deckGap = 8;
constexpr int tabStripHeight = 30;
constexpr int tabStripGap = 8;
} // namespace

void VhMainComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    // The chips may need a second row, which makes the band under the chart taller.
    const auto chipPanel = [W, H] (int band) { return juce::Rectangle<int> (12, H - band, W - 24, band - 12).toFloat(); };
    // The row count is asked with the one-row panel, because the real band height depends on that
    // count.
    const int rows = chipStrip->rowsNeeded (chipPanel (VhChipStrip::bandHeight (1)));
    const int b = VhChipStrip::bandHeight (rows);
    layout.topArea = { 0, 0, W, topHeight };
    layout.chipBand = { 0, H - b, W, b };
    chipStrip->setBounds (getLocalBounds());
    chipStrip->setPanel (chipPanel (b), rows);

    // The 112 is the 104 px header plus 8 px of air above the chip band.
    int d = H - b - 112;
    layout.railColumn = { 12, topHeight, 148, d };
    int y = topHeight;
    int w = W - 180;

    if (state->isDeckShown())
    {
        // At W = 1200, w starts at 1020; the deck takes 272 from x = 916 and the gap 8, leaving
        // 740, so the content ends at 908.
        const int k = std::min (w, deckWidth);
        paramDeck->setBounds (W - 12 - k, topHeight, k, d);
        w -= k;
        w -= std::min (w, deckGap);
    }
    paramDeck->setVisible (state->isDeckShown());

    if (! state->isOverviewShown())
    {
        // Clamping to d keeps strip and gap inside a short window; with room they take 38 px.
        const int s = std::min (d, tabStripHeight);
        navigation->setTabStrip (juce::Rectangle<int> (contentX, topHeight, w, s).toFloat());
        const int g = std::min (d - s, tabStripGap);
        y = topHeight + s + g;
        d -= s + g;
    }
    else
    {
        navigation->setTabStrip ({});
    }

    navigation->setBounds (getLocalBounds());
    layout.chartFrame = { contentX, y, w, d };
    const auto frame = layout.chartFrame.toFloat();
    slotStrip->setBounds (12, 50, W - 24, 44);

    // Inside the frame: the verdict box row, the metrics band and the chart below them.
    const int iw = std::max (w - 20, 0);
    const int ih = std::max (d - 16, 0);
    const int v = std::min (ih, 36);
    const auto verdictRow = juce::Rectangle<int> (contentX + 10, y + 8, iw, v).toFloat();
    verdictBox->setArea (verdictRow);
    const int e = std::min (ih - v, 4);
    const int room = ih - v - e;
    // With d = 562, ih is 546 and room is 506; metrics wanting 60 px leave the chart 446.
    const int m = std::min (room, metricsStrip->wantedHeight());
    metricsStrip->setBand (juce::Rectangle<int> (contentX + 10, y + 8 + v + e, iw, m).toFloat());
    emptyPage->place (getLocalBounds(), frame);
    findingsPage->setArea (frame);
    shootoutPage->setArea (frame);
    overviewPage->setArea (frame);
    chartView->setBounds (contentX + 10, y + 8 + v + e + m, iw, room - m);
    chartBadges->setBounds (getLocalBounds());
    chartBadges->setPlaces (frame, verdictRow.getCentreY());

    actionBar->setChipPanel (chipStrip->getPanel());
    actionBar->setBounds (getLocalBounds());
    chipStrip->setTitleEnd (actionBar->buttonBox ("params").getX() - 12.0f);
    updateOffering->placeBanner (layout.chartFrame.getRight(), getHeight() - layout.chipBand.getHeight());
    for (auto* overlay : overlays.all())
        overlay->place (getLocalBounds(), frame);
}

void VhMainComponent::toggleParamDeck()
{
    state->setDeckShown (! state->isDeckShown());
    // The window's size is unchanged here, so JUCE would not call this by itself.
    resized();
    rebuildChart();
    repaint();
}

#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDropZone.h"
#include "mainwindow/VhEmptyStateTexts.h"
#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhTrackedText.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "uikit/ZuIcons.h"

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

void paintQuestionCard (VhMainComponent& c, juce::Graphics& g)
{
    const auto frame = c.getLayout().chartFrame.toFloat();
    const auto cardWidth = std::min (frame.getWidth() - 80.0f, 560.0f);
    const auto x = frame.getCentreX() - cardWidth / 2.0f;
    const auto y0 = frame.getY() + (frame.getHeight() - 118.0f) / 2.0f;

    ZuIcons::draw (g, vhTabEntry (c.viewState().currentTab()).icon, frame.getCentreX() - 14.0f, y0, 28, ZuColours::dim);

    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (13, 700));
    g.drawFittedText (tabQuestion (c.viewState().currentTab()), Rectangle<float> (x, y0 + 40, cardWidth, 36).toNearestInt(),
                      Justification::centred, 2, 1.0f);

    VhEmptyHintFacts facts;
    const auto& entry = vhTabEntry (c.viewState().currentTab());
    facts.slotsNeeded = entry.slotsNeeded;
    facts.playsNotes = entry.playsNotes;
    facts.liveOnly = ! c.shownTab().hasMeasurement();
    facts.loadedSlots = c.tabContext().pluginSlots().loadedSlotCount();
    facts.anySlotTakesAudio = c.slotRecordStore().anySlotTakesAudio();
    facts.anySlotIsInstrument = c.slotRecordStore().anySlotIsInstrument();
    facts.tabHasLiveView = c.shownTab().offersLive();
    facts.renderedInput = c.shownTab().renderedInputName();
    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (13, 500));
    g.drawText (emptyHint (facts), Rectangle<float> (x, y0 + 82, cardWidth, 36), Justification::centredTop, true);
}

void paintEmptyState (VhMainComponent& c, juce::Graphics& g)
{
    const auto frame = c.getLayout().chartFrame.toFloat();
    const auto top = frame.getY() + (frame.getHeight() - 60.0f) / 2.0f;
    const auto row = [&] (float y, float height) { return Rectangle<float> (frame.getX(), y, frame.getWidth(), height); };
    const auto secondLine = [&] (const juce::String& text)
    {
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (13, 500));
        g.drawText (text, row (top + 30, 30), Justification::centred, true);
    };

    if (c.tabContext().pluginSlots().loadedSlotCount() == 0)
    {
        drawTracked (g, "DROP A PLUGIN TO START", row (top, 30), 13, 700, 2.0f, ZuColours::textMuted);
        secondLine ("drag a .vst3 or .component onto a slot above - measurements land here");
    }
    else if (c.measurementRunning())
    {
        drawTracked (g, "MEASURING...", row (top, 60), 13, 700, 1.6f, ZuColours::teal);
    }
    else if (c.liveControl().isOn() && c.tabContext().liveAnalysisEngine().isActive())
    {
        drawTracked (g, "LIVE PREVIEW STARTING...", row (top, 30), 13, 700, 1.6f, ZuColours::teal);
        secondLine ("tweak the plugin and watch - hit MEASURE for a precision pass");
    }
    else if (c.shownTab().awaitsAudioFile())
    {
        const auto box = frame.withSizeKeepingCentre (std::min (frame.getWidth() - 80.0f, 620.0f), 150.0f);
        drawDropZone (g, box, "DROP AN AUDIO FILE HERE", "a loop, a mix, a vocal - or pick a test signal under INPUT, bottom left");
    }
    else
    {
        paintQuestionCard (c, g);
    }
}

} // namespace

void VhMainComponent::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    ZuHouseTheme::drawGlowBackdrop (g, { 0, 0, W, H }, juce::Colour (0xff292732), 0.3f);
    paintHeader (*this, g);
    // The rail, the tab strip, the chip strip, the pages, the chart and its readouts are children
    // that paint themselves: the window draws the frame they lie in, and the empty state.
    const auto frame = layout.chartFrame.toFloat();
    const auto pageShown = findingsPage->isVisible() || shootoutPage->isVisible() || overviewPage->isVisible();
    if (pageShown)
        ZuHouseTheme::drawRaisedButton (g, frame, 8);
    else
        ZuHouseTheme::drawWell (g, frame, 8);
    if (! pageShown && ! chartView->isVisible())
        paintEmptyState (*this, g);
}

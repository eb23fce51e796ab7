#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhDropZone.h"
#include "mainwindow/VhEmptyStateTexts.h"
#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhTrackedText.h"
#include "uikit/VhSlotLooks.h"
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
    const auto frame = c.getChartFrameF();
    const auto cardWidth = std::min (frame.getWidth() - 80.0f, 560.0f);
    const auto x = frame.getCentreX() - cardWidth / 2.0f;
    const auto y0 = frame.getY() + (frame.getHeight() - 118.0f) / 2.0f;

    ZuIcons::draw (g, vhTabEntry (c.getCurrentTab()).icon, frame.getCentreX() - 14.0f, y0, 28, ZuColours::dim);

    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (13, 700));
    g.drawFittedText (tabQuestion (c.getCurrentTab()), Rectangle<float> (x, y0 + 40, cardWidth, 36).toNearestInt(),
                      Justification::centred, 2, 1.0f);

    VhEmptyHintFacts facts;
    const auto& entry = vhTabEntry (c.getCurrentTab());
    facts.slotsNeeded = entry.slotsNeeded;
    facts.playsNotes = entry.playsNotes;
    facts.liveOnly = ! c.shownTab().hasMeasurement();
    facts.loadedSlots = c.pluginSlots().loadedSlotCount();
    facts.anySlotTakesAudio = c.slotRecordStore().anySlotTakesAudio();
    facts.anySlotIsInstrument = c.slotRecordStore().anySlotIsInstrument();
    facts.tabHasLiveView = c.shownTab().offersLive();
    facts.renderedInput = c.shownTab().renderedInputName();
    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (13, 500));
    g.drawText (emptyHint (facts), Rectangle<float> (x, y0 + 82, cardWidth, 36), Justification::centredTop, true);
}

/** YOUR AUDIO set to play the user's file while no file is there to play. */
bool awaitsAudioFile (VhMainComponent& c)
{
    return c.getCurrentTab() == VhTab::yourAudio && c.tab<VhYourAudioTab>().materialSignal() == VhYourAudioTab::Signal::yourFile
           && ! c.tab<VhYourAudioTab>().materialParams().file.existsAsFile();
}

void paintEmptyState (VhMainComponent& c, juce::Graphics& g)
{
    const auto frame = c.getChartFrameF();
    const auto top = frame.getY() + (frame.getHeight() - 60.0f) / 2.0f;
    const auto row = [&] (float y, float height) { return Rectangle<float> (frame.getX(), y, frame.getWidth(), height); };
    const auto secondLine = [&] (const juce::String& text)
    {
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (13, 500));
        g.drawText (text, row (top + 30, 30), Justification::centred, true);
    };

    if (c.pluginSlots().loadedSlotCount() == 0)
    {
        drawTracked (g, "DROP A PLUGIN TO START", row (top, 30), 13, 700, 2.0f, ZuColours::textMuted);
        secondLine ("drag a .vst3 or .component onto a slot above - measurements land here");
    }
    else if (c.measurementRunning())
    {
        drawTracked (g, "MEASURING...", row (top, 60), 13, 700, 1.6f, ZuColours::teal);
    }
    else if (c.isLiveOn() && c.liveAnalysisEngine().isActive())
    {
        drawTracked (g, "LIVE PREVIEW STARTING...", row (top, 30), 13, 700, 1.6f, ZuColours::teal);
        secondLine ("tweak the plugin and watch - hit MEASURE for a precision pass");
    }
    else if (awaitsAudioFile (c))
    {
        const auto box = frame.withSizeKeepingCentre (std::min (frame.getWidth() - 80.0f, 620.0f), 150.0f);
        drawDropZone (g, box, "DROP AN AUDIO FILE HERE", "a loop, a mix, a vocal - or pick a test signal under INPUT, bottom left");
    }
    else
    {
        paintQuestionCard (c, g);
    }
}

void paintLiveBadge (VhMainComponent& c, juce::Graphics& g)
{
    if (c.isOverviewShown() || c.isShootoutShown() || ! c.isLiveOn() || ! c.liveAnalysisEngine().isActive())
        return;
    const auto* verdictBox = dynamic_cast<const VhReadoutSurface*> (c.findChildWithID (VhVerdictBoxView::componentId));
    const Rectangle<float> pill { c.getChartFrameF().getRight() - 90.0f, verdictBox->getArea().getCentreY() - 12.0f, 80, 24 };
    ZuHouseTheme::drawTogglePill (g, pill, 12, 1.0f, ZuColours::accent, 0.0f);
    const Rectangle<float> dot { pill.getX() + 10.0f, pill.getCentreY() - 3.5f, 7, 7 };
    g.setColour (ZuColours::text.withAlpha (0.3f));
    g.fillEllipse (dot.getX() - 2.5f, dot.getY() - 2.5f, 12, 12);
    g.setColour (ZuColours::text);
    g.fillEllipse (dot);
    drawTracked (g, "LIVE", { pill.getX() + 20.0f, pill.getY(), 60, 24 }, 12, 700, 1.6f, ZuColours::text);
}

void paintListeningBadge (VhMainComponent& c, juce::Graphics& g)
{
    if (! c.auditionPlayer().isPlaying())
        return;
    const auto source = c.auditionPlayer().getSource();
    juce::String word { "BYPASS" };
    auto colour = ZuColours::textMuted;
    if (source == 1)
        word = "A", colour = slotColour (0);
    else if (source == 2)
        word = "B", colour = slotColour (1);
    else if (source == 3)
        word = "NULL", colour = ZuColours::danger;

    const Rectangle<float> box { c.getChartFrameF().getRight() - 150.0f, c.getChartFrameF().getBottom() - 64.0f, 138, 52 };
    ZuHouseTheme::drawShadowedPanel (g, box, 10);
    g.setColour (colour.withAlpha (0.14f));
    g.fillRoundedRectangle (box, 10);
    g.setColour (colour.withAlpha (0.55f));
    g.drawRoundedRectangle (box.reduced (0.5f), 10, 1);
    g.setColour (colour);
    g.setFont (ZuFonts::font (20, 700));
    g.drawText (word, box.withHeight (36), Justification::centred, false);
    drawTracked (g, "SPACE STOPS", { box.getX(), box.getY() + 30, 138, 18 }, 12, 700, 0.8f, ZuColours::dim);
}

} // namespace

void VhMainComponent::paintChartPage (juce::Graphics& g)
{
    enum class Page { overview, shootout, resultView, chart, empty };
    auto page = Page::empty;
    if (overviewShown)
        page = Page::overview;
    else if (shootoutShown)
        page = Page::shootout;
    else if (shownTab().drawsOwnPage() && hasCurrentResult())
        page = Page::resultView;
    else if (hasCurrentResult() || shownTab().chartShowsWithoutResult())
        page = Page::chart;

    if (page == Page::chart || page == Page::empty)
        ZuHouseTheme::drawWell (g, chartFrameF, 8);
    else
        ZuHouseTheme::drawRaisedButton (g, chartFrameF, 8);

    chartView->setVisible (page == Page::chart);
    metricsStrip->setVisible (page == Page::chart);
    verdictBox->setVisible (page == Page::chart);
    findingsPage->setVisible (page == Page::resultView);
    shootoutPage->setVisible (page == Page::shootout);
    overviewPage->setVisible (page == Page::overview);
    switch (page)
    {
        case Page::chart:
        {
            // The readouts take the pointer only while the tab holds a result.
            std::vector<VhMetricGroup> groups;
            metricsStrip->setGroups (collectMetrics (groups));
            VhVerdictBoxContent box;
            box.measuring = measurementRunning();
            collectVerdicts (box.verdicts);
            box.liveBadgeShown = live->isOn() && live->engine().isActive();
            box.liveGrades = live->isOn();
            verdictBox->setContent (std::move (box));
            metricsStrip->setInterceptsMouseClicks (hasCurrentResult(), false);
            verdictBox->setInterceptsMouseClicks (hasCurrentResult(), false);
            break;
        }
        case Page::overview:
            overviewPage->setContent (pageJobs().overviewContent());
            break;
        case Page::shootout:
            shootoutPage->setContent (pageJobs().shootoutContent());
            break;
        case Page::resultView:
            findingsPage->setContent (findingsContent());
            break;
        case Page::empty:
            paintEmptyState (*this, g);
            break;
    }
}

void VhMainComponent::paint (juce::Graphics& g)
{
    checkLayoutBeforePaint();

    const auto W = (float) getWidth(), H = (float) getHeight();
    ZuHouseTheme::drawGlowBackdrop (g, { 0, 0, W, H }, juce::Colour (0xff292732), 0.3f);
    paintHeader (*this, g);
    // The rail, the tab strip and the chip strip are children that paint themselves.
    paintChartPage (g);
    paintLiveBadge (*this, g);
    paintListeningBadge (*this, g);
}

void VhMainComponent::checkLayoutBeforePaint()
{
    const auto rows = chipStrip->rowsNeeded (chipStrip->getPanel());
    const auto stripShown = ! navigation->getTabStrip().isEmpty();
    const auto stripMismatch = overviewShown ? stripShown : ! stripShown;
    if (! paintRelayoutGuard.shouldRelayout (rows, chipStrip->getRows(), stripMismatch))
        return;

    const VhRelayoutGuard::Scope relayout (paintRelayoutGuard);
    resized();
}

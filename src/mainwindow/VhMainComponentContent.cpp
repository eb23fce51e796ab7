/*
 * Decides which page the window shows and hands each visible part its content. contentChanged is
 * the way in: it distributes the content and then repaints. handOutContent picks one page from the
 * state and the results, sets visibility to match, fills that page, and then updates badges,
 * navigation, overlay cards and chips whatever the page is. The layout comes last, because its
 * heights depend on what was handed out before.
 */
#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhEmptyStateTexts.h"
#include "mainwindow/VhTabViews.h"

namespace
{
/** What the empty chart frame says, in the order the cases take precedence. */
VhEmptyPageContent emptyPageContent (VhTab tab, const VhTabView& shown, const VhSlotRecords& records, int loadedSlots,
                                     bool running, bool liveStarting)
{
    using Shows = VhEmptyPageContent::Shows;
    VhEmptyPageContent content;
    content.tab = tab;
    // An empty rack beats the other cases. With a plug-in loaded, a running measurement hides the
    // live start: if both are true, the page says it is measuring.
    if (loadedSlots == 0)
        content.shows = Shows::dropAPlugin;
    else if (running)
        content.shows = Shows::measuring;
    else if (liveStarting)
        content.shows = Shows::liveStarting;
    else if (shown.awaitsAudioFile())
        content.shows = Shows::dropAnAudioFile;
    else
        content.shows = Shows::tabQuestion;

    // The hint is worked out in every case above, not just for the tab's question.
    VhEmptyHintFacts facts;
    const auto& entry = vhTabEntry (tab);
    facts.slotsNeeded = entry.slotsNeeded;
    facts.playsNotes = entry.playsNotes;
    facts.liveOnly = ! shown.hasMeasurement();
    facts.loadedSlots = loadedSlots;
    facts.anySlotTakesAudio = records.anySlotTakesAudio();
    facts.anySlotIsInstrument = records.anySlotIsInstrument();
    facts.tabHasLiveView = shown.offersLive();
    facts.renderedInput = shown.renderedInputName();
    content.hint = emptyHint (facts);
    return content;
}
} // namespace

void VhMainComponent::contentChanged()
{
    // Content goes out before the repaint, so the paint finds the new values in place.
    handOutContent();
    repaint();
}

void VhMainComponent::handOutContent()
{
    enum class Page { overview, shootout, resultView, chart, empty };
    // The overview beats the shootout, and both beat the tab. A tab that draws its own page but
    // has no result yet falls through to the last test: it gets the chart if its chart can show
    // without a result, otherwise the empty page.
    auto page = Page::empty;
    if (state->isOverviewShown())
        page = Page::overview;
    else if (state->isShootoutShown())
        page = Page::shootout;
    else if (shownTab().drawsOwnPage() && hasCurrentResult())
        page = Page::resultView;
    else if (hasCurrentResult() || shownTab().chartShowsWithoutResult())
        page = Page::chart;

    // The chart, the metrics strip and the verdict box share one condition and appear together.
    // The other pages have one value each, so no two pages are visible at once.
    chartView->setVisible (page == Page::chart);
    metricsStrip->setVisible (page == Page::chart);
    verdictBox->setVisible (page == Page::chart);
    findingsPage->setVisible (page == Page::resultView);
    shootoutPage->setVisible (page == Page::shootout);
    overviewPage->setVisible (page == Page::overview);
    emptyPage->setVisible (page == Page::empty);

    // The strip above the chart has one 22 px row per metric group.
    const auto readout = readouts();
    // The groups are set even when the strip is hidden, so they never lag behind the results when
    // the page changes.
    metricsStrip->setGroups (readout.metrics());
    switch (page)
    {
        case Page::chart:
        {
            // The readouts take the pointer only while the tab holds a result.
            VhVerdictBoxContent box;
            box.measuring = measurementRunning();
            box.verdicts = readout.verdicts();
            // The badge needs the live engine to be active, while the grades follow the live
            // switch alone. With live on and the engine idle, the box gets live grades without a
            // badge.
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
            findingsPage->setContent (readout.findings());
            break;
        case Page::empty:
            // This page is reached without a current result, so live being on and active here
            // means that its first result is still to come.
            emptyPage->setContent (emptyPageContent (state->currentTab(), shownTab(), *slotRecords, slotManager->loadedSlotCount(),
                                                     measurementRunning(), live->isOn() && live->engine().isActive()));
            break;
    }

    VhChartBadgesContent badges;
    badges.liveShown = state->isChartShown() && live->isOn() && live->engine().isActive();
    // A source of -1 means that nothing is being played.
    badges.listening = auditionEngine->isPlaying() ? auditionEngine->getSource() : -1;
    chartBadges->setContent (badges);

    VhNavigationContent navigationShows;
    navigationShows.overviewShown = state->isOverviewShown();
    navigationShows.shootoutShown = state->isShootoutShown();
    navigationShows.currentTab = state->currentTab();
    VhTabRowFacts facts;
    // The shootout belongs to group 2 whatever tab was last current; otherwise the tab's own entry
    // names the group.
    facts.group = state->isShootoutShown() ? 2 : vhTabEntry (state->currentTab()).railGroup;
    facts.currentTab = state->currentTab();
    facts.shootoutShown = state->isShootoutShown();
    facts.loadedSlots = slotManager->loadedSlotCount();
    facts.anySlotIsInstrument = slotRecords->anySlotIsInstrument();
    const auto modes = tabModes (tabViews);
    facts.materialSignal = modes.audioSignal;
    facts.materialView = modes.audioView;
    navigationShows.rows = buildTabRows (facts);
    navigation->setContent (std::move (navigationShows));

    // The cards over the chart: nothing of theirs is worked out while they paint.
    overlays.progress->setContent (measurementRunning() ? progressCardContentOf (*engine, windowRuns->shownProgress()) : std::nullopt);
    overlays.welcome->setPluginLoaded (slotManager->loadedSlotCount() > 0);
    // A reference into the chart's model, read right away and not kept.
    const auto& markers = chartView->getModel().markers;
    overlays.explanation->setChartRingsAMarker (
        std::any_of (markers.begin(), markers.end(), [] (const VhChartMarker& marker) { return marker.ring; }));

    // The chips go in after the page content and before the layout, which has to know how many
    // there are.
    chipStrip->setChips (chips->allChips());
    // The chips may need another row, the metrics band another height and the tab strip shows
    // on the tabs' pages only.
    resized();
}

#include "mainwindow/VhMainComponent.h"

#include "mainwindow/VhTabViews.h"

void VhMainComponent::contentChanged()
{
    handOutContent();
    repaint();
}

void VhMainComponent::handOutContent()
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

    chartView->setVisible (page == Page::chart);
    metricsStrip->setVisible (page == Page::chart);
    verdictBox->setVisible (page == Page::chart);
    findingsPage->setVisible (page == Page::resultView);
    shootoutPage->setVisible (page == Page::shootout);
    overviewPage->setVisible (page == Page::overview);

    // The strip above the chart has one 22 px row per metric group.
    std::vector<VhMetricGroup> groups;
    metricsStrip->setGroups (collectMetrics (groups));
    switch (page)
    {
        case Page::chart:
        {
            // The readouts take the pointer only while the tab holds a result.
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
            break;
    }

    VhChartBadgesContent badges;
    badges.liveShown = ! overviewShown && ! shootoutShown && live->isOn() && live->engine().isActive();
    badges.listening = auditionEngine->isPlaying() ? auditionEngine->getSource() : -1;
    chartBadges->setContent (badges);

    VhNavigationContent navigationShows;
    navigationShows.overviewShown = overviewShown;
    navigationShows.shootoutShown = shootoutShown;
    navigationShows.currentTab = currentTab;
    VhTabRowFacts facts;
    facts.group = shootoutShown ? 2 : vhTabEntry (currentTab).railGroup;
    facts.currentTab = currentTab;
    facts.shootoutShown = shootoutShown;
    facts.loadedSlots = slotManager->loadedSlotCount();
    facts.anySlotIsInstrument = slotRecords->anySlotIsInstrument();
    const auto modes = tabModes (tabViews);
    facts.materialSignal = modes.audioSignal;
    facts.materialView = modes.audioView;
    navigationShows.rows = buildTabRows (facts);
    navigation->setContent (std::move (navigationShows));

    chipStrip->setChips (allChips());
    // The chips may need another row, the metrics band another height and the tab strip shows
    // on the tabs' pages only.
    resized();
}

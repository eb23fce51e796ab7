/*
 * Puts the window back in its empty state: results, stored curves, settings snapshots and latency
 * are dropped first, then the pages and tab are reset, and only then are layout and chart rebuilt.
 */
#include "mainwindow/VhMainComponent.h"

void VhMainComponent::clearAllResults()
{
    if (live->isOn())
        live->restart (false);
    auditionEngine->stop();

    for (auto& view : tabViews)
    {
        view->clearResults();
        view->clearStoredCurves();
    }
    slotRecords->dropSettingsSnapshots();
    hardware->setLatency ({ -1, -1 });
    closeExplanation();

    // The page first, so that the layout below is the overview's.
    state->showPages (true, false);
    state->setCurrentTab (vhTabTable().front().tab);
    state->setDeckShown (false);
    resized();
    rebuildChart();
    repaint();
    chartView->clearPointerState();
}

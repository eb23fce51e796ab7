#include "mainwindow/VhMainComponent.h"

void VhMainComponent::timerCallback()
{
    // Pages and the audio panel are drawn as a whole; the tabs repaint only what changed.
    const bool whole = audioPanel != nullptr || ! state->isChartShown();

    if (measurementRunning())
    {
        windowRuns->stepProgress();
        overlays.progress->setContent (progressCardContentOf (*engine, windowRuns->shownProgress()));
        if (whole)
        {
            contentChanged();
        }
        else
        {
            repaint (actionBar->buttonBox ("measure").getSmallestIntegerContainer());
            repaint (overlays.progress->cardBounds().toNearestInt());
        }
        if (! live->isOn())
            return;
    }
    else if (! live->isOn())
    {
        overlays.progress->setContent (std::nullopt);
        stopTimer();
        repaint();
        return;
    }

    if (live->pullResults())
    {
        const auto chartWasShown = chartView->isVisible();
        const auto bandHeight = metricsStrip->wantedHeight();
        rebuildChart();
        // The first live result turns the empty page into the chart, and a new number of metric
        // rows moves the chart: the whole page follows. Otherwise the numbers and verdicts beside
        // the chart follow it, so that no part of the page is left from an older layout.
        if (whole || ! chartWasShown || bandHeight != metricsStrip->wantedHeight())
        {
            repaint();
        }
        else
        {
            repaint (chartView->getBounds());
            repaint (metricsStrip->getBounds());
            repaint (verdictBox->getBounds());
        }
    }
}

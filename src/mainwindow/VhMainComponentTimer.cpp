#include "mainwindow/VhMainComponent.h"

#include "tabs/VhLiveTake.h"

void VhMainComponent::timerCallback()
{
    // Pages and the audio panel are drawn as a whole; the tabs repaint only what changed.
    const bool whole = audioPanel != nullptr || overviewShown || shootoutShown;

    if (measurementRunning())
    {
        stepProgress();
        if (whole)
        {
            repaint();
        }
        else
        {
            repaint (buttonBox ("measure").getSmallestIntegerContainer());
            repaint (overlays.progress->cardBounds().toNearestInt());
        }
        if (! liveOn)
            return;
    }
    else if (! liveOn)
    {
        stopTimer();
        repaint();
        return;
    }

    if (pullLiveResults())
    {
        rebuildChart();
        if (whole)
            repaint();
        else
            repaint (chartView->getBounds());
    }
}

void VhMainComponent::stepProgress()
{
    progress.advance (engine->runCount(), engine->stageStartProgress(), engine->stageEndProgress(),
                      engine->stageProgress(), juce::Time::getMillisecondCounterHiRes());
}

bool VhMainComponent::pullLiveResults()
{
    if (! liveEngine->isActive())
        return false;

    if (overviewShown || shootoutShown)
    {
        // The overview draws the live frequency response; the shootout keeps its measured one.
        auto live = liveEngine->curveResults();
        auto& frequency = frequencyTab();
        if (overviewShown && takeLive (std::move (live), frequency.curveResults(), frequency.heldCurveResults(), frequency.curveLive()))
            repaint();
        return false;
    }

    return shownTab().pullLiveResults();
}

#include "mainwindow/VhMainComponent.h"

#include "tabs/VhLiveTake.h"

class VhMainComponent::TipClock : public juce::Timer
{
public:
    explicit TipClock (VhMainComponent& c) : owner (c) {}

    void timerCallback() override
    {
        // A tick that comes long after the last one followed a stall of the message thread: the
        // pointer input queued meanwhile (a press, a move) is handled first, so no tip shows for
        // a frame under a pointer that has already pressed or moved on. One tick is skipped at most.
        const auto now = juce::Time::getMillisecondCounterHiRes();
        const bool late = now - lastTick > stallMs;
        lastTick = now;
        if (late && ! skippedLast && owner.tipTracker.isPending())
        {
            skippedLast = true;
            return;
        }
        skippedLast = false;
        owner.refreshTip();
    }

private:
    static constexpr double stallMs = 100.0;
    VhMainComponent& owner;
    double lastTick = juce::Time::getMillisecondCounterHiRes();
    bool skippedLast = false;
};

class VhMainComponent::TipPressWatcher : public juce::MouseListener
{
public:
    explicit TipPressWatcher (VhMainComponent& c) : owner (c) { owner.addMouseListener (this, true); }
    ~TipPressWatcher() override { owner.removeMouseListener (this); }

    void mouseDown (const juce::MouseEvent&) override { owner.hideTip(); }
    // A click may have opened a popup, which the tip must hear of before the window stops hearing moves.
    void mouseUp (const juce::MouseEvent&) override { owner.refreshTip(); }
    void mouseDoubleClick (const juce::MouseEvent&) override { owner.hideTip(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { owner.hideTip(); }

private:
    VhMainComponent& owner;
};

void VhMainComponent::setUpTipTracking()
{
    tipClock = std::make_unique<TipClock> (*this);
    tipPressWatcher = std::make_unique<TipPressWatcher> (*this);
}

void VhMainComponent::timerCallback()
{
    bool fading = false;
    if (shortcutsShown && overlayFade < 1.0f)
    {
        overlayFade = std::min (1.0f, overlayFade + 0.14f);
        repaint();
        fading = true;
    }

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
            const auto cw = std::min (560.0f, chartFrameF.getWidth() - 32.0f);
            repaint (juce::Rectangle<float> (chartFrameF.getX() + (chartFrameF.getWidth() - cw) / 2.0f,
                                             chartFrameF.getY() + (chartFrameF.getHeight() - 92.0f) / 2.0f, cw, 92.0f)
                         .toNearestInt());
        }
        if (! liveOn)
            return;
    }
    else if (! liveOn)
    {
        if (! fading)
        {
            stopTimer();
            repaint();
        }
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
        auto& frequency = tab<VhFrequencyTab>();
        if (overviewShown && takeLive (std::move (live), frequency.curveResults(), frequency.heldCurveResults(), frequency.curveLive()))
            repaint();
        return false;
    }

    return shownTab().pullLiveResults();
}

void VhMainComponent::refreshTip()
{
    // Overlays that cover the window keep tips away; the control under the pointer when they go
    // shows none until the pointer moves on.
    const bool popup = ZuPopup::anyOpen();
    const bool covered = popup || shortcutsShown || explanationOpen || audioPanel != nullptr
                         || (! selfTest && ! onboardSeen && slotManager->loadedSlotCount() == 0);
    // A popup holds the pointer, so the window hears no moves while it is up and what it heard last
    // is stale: the dismissal falls on the first control it hears of once the popup has gone.
    if (popup)
        tipTracker.clear (juce::Time::getMillisecondCounterHiRes());
    if (covered)
        tipTracker.suppress();
    else
        tipTracker.update (juce::Time::getMillisecondCounterHiRes());
    stepTipAnimation (juce::Time::getMillisecondCounterHiRes());

    if (tipTracker.shown || tipTracker.isPending())
    {
        if (! tipClock->isTimerRunning())
            tipClock->startTimer (16);
    }
    else
    {
        tipClock->stopTimer();
    }
}

void VhMainComponent::hideTip()
{
    tipTracker.dismissByPress();
    refreshTip();
}

#include "mainwindow/VhMainComponent.h"

void VhMainComponent::restartLive (bool on)
{
    // A running job owns the plug-ins: preparing them again or playing live signals through them
    // now would disturb the measurement. Live analysis resumes once the job has ended
    // (onJobFinished).
    if (on && measurementRunning())
        return;

    if (on && anySlotTakesAudio())
        auditionEngine->stop();
    // A plug-in still inside a block is left alone: live stays off rather than wait for it.
    if (on && anySlotTakesAudio() && prepareLoadedSlots (false))
    {
        liveOn = true;
        liveSwitchedOff = false;
        syncLiveSettings();
        startTimer (50);
    }
    else
    {
        // An instrument alone has no input to play a live signal into.
        liveOn = false;
        liveEngine->stop();
        if (! measurementRunning())
            stopTimer();
    }
    contentChanged();
}

void VhMainComponent::syncLiveSettings()
{
    // Live analysis measures one channel: stereo runs live on the left.
    liveEngine->setChannelMode (channelMode == 4 ? 0 : channelMode);

    if (shootoutShown)
    {
        liveEngine->stop();
        return;
    }
    if (overviewShown)
    {
        liveEngine->startCurve (tab<VhFrequencyTab>().curveParams().levelDb, sampleRate);
        return;
    }

    shownTab().syncLiveSettings();
}

void VhMainComponent::liveModeChanged()
{
    if (shownTab().viewRunsLive())
        maybeStartLive();
    else if (liveOn)
        restartLive (false);
}

void VhMainComponent::maybeStartLive()
{
    if (! liveMayStart() || liveSwitchedOff || shootoutShown || liveOn || measurementRunning() || auditionEngine->isPlaying()
        || slotManager->loadedSlotCount() == 0)
        return;

    if (overviewShown)
    {
        restartLive (true);
        return;
    }
    if (shownTab().startsLiveWhenShown())
        restartLive (true);
}

void VhMainComponent::toggleLive()
{
    if (liveOn)
    {
        restartLive (false);
        liveSwitchedOff = true;
        return;
    }
    liveSwitchedOff = false;
    maybeStartLive();
    contentChanged();
}

void VhMainComponent::refreshLive()
{
    if (! liveMayStart())
        return;
    if (liveOn)
        restartLive (true);
    else
        maybeStartLive();
}

void VhMainComponent::resumeLiveAfterMeasure (bool completed)
{
    // The finished callback can come a moment before the thread has ended; live analysis never
    // starts while it runs.
    if (measurementRunning())
    {
        juce::Timer::callAfterDelay (20, [safe = juce::Component::SafePointer<VhMainComponent> (this), completed] {
            if (safe != nullptr)
                safe->resumeLiveAfterMeasure (completed);
        });
        return;
    }
    if (completed)
        storeMeasuredTraces();
    maybeStartLive();
}

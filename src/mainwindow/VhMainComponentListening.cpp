#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"

void VhMainComponent::toggleListening()
{
    if (auditionEngine->isPlaying())
    {
        auditionEngine->stop();
        maybeStartLive();
        contentChanged();
        return;
    }
    if (measurementRunning())
        return;
    // The shown tab says what plays; a tab without its own plays A vs B's signal.
    auto plan = shownTab().listenPlan();
    if (! plan.has_value())
        plan = tab<VhAbTab>().listenPlan();
    if (slotManager->loadedSlotCount() == 0 || plan->refused)
        return;

    for (int slot = 0; slot < 2; ++slot)
        if (const auto* s = slotManager->getSlot (slot); s != nullptr && s->getFormatName() == "Hardware")
        {
            showMessage (*this, "Hardware in a slot",
                         "Listening would play through the same interface outputs that feed the outboard gear. "
                         "Remove the hardware slot to listen.",
                         false);
            return;
        }

    if (plan->playsRenders)
    {
        startPlayback (playheadSeconds);
        return;
    }

    restartLive (false);
    contentChanged();

    const auto error = auditionEngine->startMonitor (plan->monitored, plan->gainDb, plan->offsetSamples);
    grabKeyboardFocus();
    if (error.isNotEmpty())
    {
        // Live analysis paused only to make way for listening: it carries on.
        showMessage (*this, "Could not start playback", error, true);
        maybeStartLive();
    }
    contentChanged();
}

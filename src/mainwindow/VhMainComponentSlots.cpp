/*
 * Brings the window into line with changed slots. Outdated results and snapshots are dropped
 * before the chart is rebuilt, and only then may a checkup or live analysis start.
 */
#include "mainwindow/VhMainComponent.h"

void VhMainComponent::onSlotsChanged()
{
    const int loaded = slotManager->loadedSlotCount();
    if (slotChanges.everySlotEmptied (loaded))
        clearAllResults();

    for (const int slot : slotRecords->refreshKeys())
    {
        for (auto& view : tabViews)
            view->forgetSlot (slot);
        if (slotStrip != nullptr)
            slotStrip->repaint();
    }
    const auto stale = slotRecords->staleTest();
    for (auto& view : tabViews)
        view->dropStaleResults (stale);
    slotRecords->dropStaleSnapshots();
    paramDeck->rebuildList();

    if (loaded == 0)
    {
        state->showPages (true, false);
    }
    else if (state->isShootoutShown() && loaded < 2)
    {
        // A shootout page needs two loaded slots, so dropping to one leads back to the overview.
        state->showPages (true, false);
    }
    rebuildChart();

    const bool changed = slotChanges.pluginsChanged (*slotManager);

    if (changed && selfTest)
    {
        contentChanged();
        return;
    }
    if (changed && slotRecords->anySlotTakesAudio())
    {
        pageJobs().checkAfterSlotChange();
    }

    const bool signatureChanged = ! selfTest && slotChanges.chainChanged (*slotManager);

    if (live->isOn() && signatureChanged && loaded > 0 && ! measurementRunning())
    {
        // Posted, so the conditions are tested again when it runs: by then the window may be gone,
        // live switched off or a measurement started.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VhMainComponent> (this)] {
            if (safe != nullptr && safe->live->isOn() && ! safe->measurementRunning())
                safe->live->restart (true);
        });
    }
    else if (! selfTest && ! state->isShootoutShown() && ! live->isOn())
    {
        live->maybeStart();
    }
    contentChanged();
}

bool VhMainComponent::idlePumpMayRun() const
{
    // Audition, live engine and measuring thread must all be idle.
    return ! auditionEngine->isPlaying() && ! live->engine().isActive() && ! engine->isThreadRunning();
}

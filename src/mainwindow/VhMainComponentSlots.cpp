#include "mainwindow/VhMainComponent.h"

namespace
{
juce::String hexAddress (const void* p)
{
    return juce::String::toHexString ((juce::int64) (juce::pointer_sized_uint) p);
}

// What a slot renders through, told by its member instances and whether an override (A minus B)
// stands in for them: empty for an empty slot. Read without the slot lock, which a running
// measurement holds; a bypass change keeps it.
juce::String identityOf (const VhPluginSlot& slot)
{
    juce::String text;
    for (const auto& member : slot.members())
        text << (text.isEmpty() ? "" : ",") << hexAddress (member.instance.get());
    if (text.isNotEmpty() && slot.hasOverride())
        text << "-d";
    return text;
}

juce::String signatureOf (const VhSlotManager& slots)
{
    juce::String text;
    for (const auto& slot : slots.slots)
    {
        text << slot->index << ":" << identityOf (*slot);
        for (int i = 0; i < slot->memberCount(); ++i)
        {
            text << "," << hexAddress (slot->members()[(size_t) i].instance.get());
            if (slot->isMemberBypassed (i))
                text << "b";
        }
        text << ";";
    }
    return text;
}
} // namespace

void VhMainComponent::onSlotsChanged()
{
    const int loaded = slotManager->loadedSlotCount();
    if (loaded == 0 && loadedCount > 0)
        clearAllResults();

    refreshSlotKeys();
    dropStaleResults();
    paramDeck->rebuildList();

    if (loaded == 0)
    {
        overviewShown = true;
        shootoutShown = false;
    }
    else if (shootoutShown && loaded < 2)
    {
        shootoutShown = false;
        overviewShown = true;
    }
    rebuildChart();
    loadedCount = loaded;

    bool changed = false;
    for (int i = 0; i < 2; ++i)
    {
        const auto* slot = slotManager->getSlot (i);
        const auto identity = slot != nullptr ? identityOf (*slot) : juce::String();
        if (identity.isNotEmpty() && identity != lastSlotIdentity[(size_t) i])
            changed = true;
        lastSlotIdentity[(size_t) i] = identity;
    }
    for (int i = 0; i < 2; ++i)
    {
        const auto* slot = slotManager->getSlot (i);
        const bool open = slot != nullptr && slot->memberCount() > 0 && slot->isMemberEditorOpen (0);
        // Closing the editor counts as a change: the user has probably turned the knobs.
        if (! changed && lastEditorOpen[(size_t) i] && ! open && slot != nullptr && slot->memberCount() > 0)
            changed = true;
        lastEditorOpen[(size_t) i] = open;
    }

    if (changed && selfTest)
    {
        contentChanged();
        return;
    }
    if (changed && anySlotTakesAudio())
    {
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VhMainComponent> (this)] {
            if (safe == nullptr)
                return;
            if (safe->measurementRunning())
                safe->pendingCheckup = true;
            else
                safe->startCheckup (true);
        });
    }

    bool signatureChanged = false;
    if (! selfTest)
    {
        auto signature = signatureOf (*slotManager);
        signatureChanged = signature != chainSignature;
        chainSignature = std::move (signature);
    }

    if (liveOn && signatureChanged && loaded > 0 && ! measurementRunning())
    {
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VhMainComponent> (this)] {
            if (safe != nullptr && safe->liveOn && ! safe->measurementRunning())
                safe->restartLive (true);
        });
    }
    else if (! selfTest && ! shootoutShown && ! liveOn)
    {
        maybeStartLive();
    }
    contentChanged();
}

void VhMainComponent::onJobFinished (bool cancelled)
{
    if (cancelled && snapshotsBeforeJob.has_value())
        slotSettingsSnapshots = std::move (*snapshotsBeforeJob);
    snapshotsBeforeJob.reset();
    resumeLiveAfterMeasure (! cancelled);
    // A completed run showed its results as it ended; a cancelled one leaves the page as it was.
    if (cancelled)
        contentChanged();
    if (! pendingCheckup)
        return;
    pendingCheckup = false;
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VhMainComponent> (this)] {
        if (safe != nullptr && ! safe->measurementRunning() && safe->slotManager->loadedSlotCount() > 0)
            safe->startCheckup (true);
    });
}

bool VhMainComponent::idlePumpMayRun() const
{
    return ! auditionEngine->isPlaying() && ! liveEngine->isActive() && ! engine->isThreadRunning();
}

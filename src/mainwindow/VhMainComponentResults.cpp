#include "mainwindow/VhMainComponent.h"

#include "core/VhPluginType.h"

namespace
{
juce::String slotKeyOf (const VhPluginSlot& slot)
{
    if (slot.memberCount() == 0)
        return {};
    const auto address = (juce::pointer_sized_uint) slot.members().front().instance.get();
    return juce::String::toHexString ((juce::int64) address) + "|" + slot.getDisplayName();
}

int detectedTypeOf (const VhPluginSlot& slot)
{
    auto* plugin = slot.firstPlugin();
    if (slot.memberCount() == 1 && plugin != nullptr && plugin->getTotalNumInputChannels() > 0)
        return detectPluginType (*plugin);
    return VhPluginType::General;
}
} // namespace

bool VhMainComponent::isStaleResult (int slot, const juce::String& pluginName) const
{
    const auto* holder = slotManager->getSlot (slot);
    return holder == nullptr || holder->memberCount() == 0 || holder->getDisplayName() != pluginName;
}

void VhMainComponent::dropStaleResults()
{
    const auto stale = [this] (int slot, const juce::String& name) { return isStaleResult (slot, name); };
    for (auto& view : tabViews)
        view->dropStaleResults (stale);

    for (size_t i = 0; i < slotSettingsSnapshots.size(); ++i)
    {
        auto& records = slotSettingsSnapshots[i];
        records.erase (std::remove_if (records.begin(), records.end(),
                                       [&] (const VhSettingsSnapshot& r) { return isStaleResult ((int) i, r.pluginName); }),
                       records.end());
    }
}

void VhMainComponent::clearAllResults()
{
    if (liveOn)
    {
        liveOn = false;
        liveEngine->stop();
        if (! measurementRunning())
            stopTimer();
        contentChanged();
    }
    auditionEngine->stop();

    for (auto& view : tabViews)
    {
        view->clearResults();
        view->clearStoredCurves();
    }
    for (auto& records : slotSettingsSnapshots)
        records.clear();
    hardwareLatency = { -1, -1 };
    closeExplanation();

    // The page first, so that the layout below is the overview's.
    overviewShown = true;
    shootoutShown = false;
    currentTab = vhTabTable().front().tab;
    deckShown = false;
    resized();
    rebuildChart();
    repaint();
    chartView->clearPointerState();
}

void VhMainComponent::refreshSlotKeys()
{
    for (int i = 0; i < 2; ++i)
    {
        const auto* slot = slotManager->getSlot (i);
        if (slot == nullptr)
            break;
        const auto key = slotKeyOf (*slot);
        if (key == slotKeys[(size_t) i])
            continue;
        slotKeys[(size_t) i] = key;
        slotTypes[(size_t) i] = detectedTypeOf (*slot);
        typePlans[(size_t) i] = VhTypePlan();
        slotTypeSet[(size_t) i] = slotTypes[(size_t) i] != VhPluginType::General;
        for (auto& view : tabViews)
            view->forgetSlot (i);
        if (slotStrip != nullptr)
            slotStrip->repaint();
    }
}

bool VhMainComponent::isSlotShown (int index) const
{
    if (index < 0 || index >= (int) slotManager->slots.size())
        return true;
    if (index == 1 && slotManager->differenceMode && slotManager->getSlot (0)->hasOverride())
        return false;
    const auto* slot = slotManager->getSlot (index);
    return slot->memberCount() > 0 && slot->isVisible();
}

int VhMainComponent::slotCount() const
{
    return (int) slotManager->slots.size();
}

juce::String VhMainComponent::slotPlanText (int index) const
{
    return index == 0 || index == 1 ? checkupPlanText (typePlans[(size_t) index]) : juce::String();
}

void VhMainComponent::promoteTypePlans (const std::array<VhTypePlan, 2>& plans)
{
    typePlans = plans;
}

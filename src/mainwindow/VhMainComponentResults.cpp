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
    overviewShown = true;
    shootoutShown = false;
    currentTab = vhTabTable().front().tab;
    deckShown = false;
    resized();
    rebuildChart();
    repaint();
    chartView->clearPointerState();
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

/*
 * Lets the shown tab fill the findings, giving it a per-slot test for changed settings.
 */
#include "mainwindow/VhMainComponent.h"

VhFindingsContent VhMainComponent::findingsContent() const
{
    VhFindingsContent content;
    shownTab().fillFindingsPage (content, [this] (int slot) { return slotRecords->settingsChangedSince (slot, tabTitle (state->currentTab())); });
    return content;
}

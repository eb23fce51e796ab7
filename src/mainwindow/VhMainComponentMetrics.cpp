/*
 * Refills the caller's list with the shown tab's metrics or verdicts and returns that same list.
 * Unless the tab shows live results, entries are marked when their slot's settings have changed
 * since the record kept under the tab's title.
 */
#include "mainwindow/VhMainComponent.h"

#include "verdicts/VhMeasuredAt.h"

std::vector<VhMetricGroup>& VhMainComponent::collectMetrics (std::vector<VhMetricGroup>& groups) const
{
    groups.clear();
    shownTab().collectMetrics (groups);
    if (! shownTab().showsLiveResults())
        markSettingsChanged (groups, [this] (int slot) { return slotRecords->settingsChangedSince (slot, tabTitle (state->currentTab())); });
    return groups;
}

std::vector<VhSlotVerdict>& VhMainComponent::collectVerdicts (std::vector<VhSlotVerdict>& verdicts) const
{
    verdicts.clear();
    shownTab().collectVerdicts (verdicts);
    if (! shownTab().showsLiveResults())
        for (auto& entry : verdicts)
            entry.settingsChanged = slotRecords->settingsChangedSince (entry.slot, tabTitle (state->currentTab()));
    return verdicts;
}

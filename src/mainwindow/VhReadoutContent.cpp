/*
 * Collects the shown tab's numbers, verdicts and findings and marks those whose slot settings have
 * changed, looking the slot up under the tab's title. The tab view and the records are held by
 * reference, so both must outlive this object.
 */
#include "mainwindow/VhReadoutContent.h"

#include "verdicts/VhMeasuredAt.h"

VhReadoutContent::VhReadoutContent (const VhTabView& shownTab, VhTab tab, const VhSlotRecords& slotRecords)
    : shown (shownTab), title (tabTitle (tab)), records (slotRecords)
{
}

juce::String VhReadoutContent::settingsChangedSince (int slot) const
{
    return records.settingsChangedSince (slot, title);
}

std::vector<VhMetricGroup> VhReadoutContent::metrics() const
{
    std::vector<VhMetricGroup> groups;
    shown.collectMetrics (groups);
    if (! shown.showsLiveResults())
        markSettingsChanged (groups, [this] (int slot) { return settingsChangedSince (slot); });
    return groups;
}

std::vector<VhSlotVerdict> VhReadoutContent::verdicts() const
{
    std::vector<VhSlotVerdict> verdicts;
    shown.collectVerdicts (verdicts);
    if (! shown.showsLiveResults())
        for (auto& entry : verdicts)
            entry.settingsChanged = settingsChangedSince (entry.slot);
    return verdicts;
}

VhFindingsContent VhReadoutContent::findings() const
{
    VhFindingsContent content;
    // The tab gets the lookup itself and applies it while filling the page, with no check for live
    // results here.
    shown.fillFindingsPage (content, [this] (int slot) { return settingsChangedSince (slot); });
    return content;
}

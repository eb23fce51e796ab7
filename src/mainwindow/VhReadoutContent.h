#pragma once

#include "mainwindow/VhSlotRecords.h"
#include "tabs/VhFindingsContent.h"
#include "tabs/VhTabView.h"
#include "verdicts/VhReportRecords.h"

#include <vector>

/** What the readouts show of the shown tab: its headline numbers, its verdicts and its findings
    page, each marked where a slot's settings changed since the result was measured (unless the
    tab shows live results, which follow the settings). */
class VhReadoutContent
{
public:
    VhReadoutContent (const VhTabView& shownTab, VhTab tab, const VhSlotRecords& records);

    /** One group per shown result record (per run of one slot's records on FREQUENCY), in list order. */
    std::vector<VhMetricGroup> metrics() const;
    /** The most severe verdict of each shown slot, slot A first, or on A vs B one comparison
        verdict (slot -1). */
    std::vector<VhSlotVerdict> verdicts() const;
    /** The SOFTWARE or STRESS page of the shown tab: a card per shown slot's result. */
    VhFindingsContent findings() const;

private:
    juce::String settingsChangedSince (int slot) const;

    const VhTabView& shown;
    const juce::String title;
    const VhSlotRecords& records;
};

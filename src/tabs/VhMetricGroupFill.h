#pragma once

#include "signal/VhResultLists.h"
#include "tabs/VhTabMetrics.h"
#include "verdicts/VhVerdictWindow.h"

/** One group per record of the list whose slot is shown and that `keep` accepts: the record's
    error alone, or the rows `rowsOf` builds for it. */
template <typename Record, typename Keep, typename Rows>
void addGroups (const VhVerdictWindow& window, const std::vector<Record>& list, Keep&& keep, Rows&& rowsOf,
                std::vector<VhMetricGroup>& groups)
{
    for (const auto& record : list)
    {
        if (! window.isSlotShown (record.slot) || ! keep (record))
            continue;
        auto& group = groups.emplace_back();
        group.slot = record.slot;
        group.name = record.pluginName;
        group.error = record.error;
        if (resultOk (record))
            group.metrics = rowsOf (record);
    }
}

template <typename Record, typename Rows>
void addGroups (const VhVerdictWindow& window, const std::vector<Record>& list, Rows&& rowsOf,
                std::vector<VhMetricGroup>& groups)
{
    addGroups (window, list, [] (const Record&) { return true; }, std::forward<Rows> (rowsOf), groups);
}

/** The rows of a record that open with its channel tag. */
template <typename Record>
auto taggedRows (const std::vector<Record>& list, VhMetricRows (*build) (const Record&, const juce::String&))
{
    return [&list, build] (const Record& r) { return build (r, channelTag (r, list)); };
}

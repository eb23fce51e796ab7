#pragma once

#include "tabs/VhTabContext.h"

#include <vector>

/** The record a single-result view shows: the first successful record of a shown slot that is
    the selected slot, else the first successful record of a shown slot, else null. */
template <typename Record>
const Record* findShownResult (const std::vector<Record>& list, const VhTabContext& context)
{
    const Record* first = nullptr;
    for (const auto& record : list)
    {
        if (record.error.isNotEmpty() || ! context.isSlotShown (record.slot))
            continue;
        if (record.slot == context.getSelectedSlot())
            return &record;
        if (first == nullptr)
            first = &record;
    }
    return first;
}

/** The record a heat map draws: the first successful record of the slot the MAP chip names, when
    that slot is shown and has one, else the record a single-result view shows. */
template <typename Record>
const Record* findHeatMapResult (const std::vector<Record>& list, const VhTabContext& context)
{
    const int named = context.getHeatMapSlot() == 1 ? 1 : 0;
    if (context.isSlotShown (named))
        for (const auto& record : list)
            if (record.slot == named && record.error.isEmpty())
                return &record;
    return findShownResult (list, context);
}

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

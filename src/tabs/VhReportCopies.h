#pragma once

#include "signal/VhResultLists.h"

#include <memory>
#include <vector>

/** Keeps the copies a report's input points at where it reads something other than a tab's own
    lists (the held results that stand in for live ones, a key worked out of the renders). Keep it
    for as long as the input is read. */
class VhReportCopies
{
public:
    /** A copy of value, valid for the life of this object. */
    template <typename Value>
    const Value& keep (Value value)
    {
        auto copy = std::make_shared<const Value> (std::move (value));
        const auto& kept = *copy;
        copies.push_back (std::move (copy));
        return kept;
    }

    /** A copy of the records isStale (slot, plug-in name) does not mark, in list order. */
    template <typename Record, typename StaleTest>
    const std::vector<Record>& keepLoaded (std::vector<Record> list, const StaleTest& isStale)
    {
        removeStaleResults (list, isStale);
        return keep (std::move (list));
    }

private:
    std::vector<std::shared_ptr<const void>> copies;
};

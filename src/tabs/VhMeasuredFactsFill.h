#pragma once

#include "charts/exports/VhMethodologyLine.h"

#include <algorithm>
#include <vector>

/** Adds the channel of every record to the facts. */
template <typename Record>
void addChannels (VhMeasuredFacts& facts, const std::vector<Record>& list)
{
    for (const auto& record : list)
        facts.channels.add (record.channel);
}

/** Raises the facts' largest precision to that of every successful record. */
template <typename Record>
void addLargestBits (VhMeasuredFacts& facts, const std::vector<Record>& list)
{
    for (const auto& record : list)
        if (record.error.isEmpty())
            facts.largestBits = std::max (facts.largestBits, record.precisionBits);
}

/** The first successful record that passes the test, or null. */
template <typename Record, typename Test>
const Record* firstUsable (const std::vector<Record>& list, Test test)
{
    for (const auto& record : list)
        if (record.error.isEmpty() && test (record))
            return &record;
    return nullptr;
}

template <typename Record>
const Record* firstUsable (const std::vector<Record>& list)
{
    return firstUsable (list, [] (const Record&) { return true; });
}

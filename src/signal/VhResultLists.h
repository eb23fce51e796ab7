#pragma once

#include <juce_core/juce_core.h>

#include "signal/VhImdResult.h"
#include "signal/VhThdSweepResult.h"

#include <algorithm>
#include <vector>

// Small routines over the window's result lists. A list holds whole records in the order the
// run produced them; the routines return pointers into it (valid until it changes) or copies.

/** The first record whose slot index equals slot, or null. */
template <typename Record>
const Record* findResultBySlot (const std::vector<Record>& list, int slot)
{
    for (const auto& record : list)
        if (record.slot == slot)
            return &record;
    return nullptr;
}

/** "L" or "R" for a left or right record whose slot also has a record of the other of those two
    channels in the list; empty otherwise, so a slot measured on one channel carries no tag. */
template <typename Record>
juce::String channelTag (const Record& record, const std::vector<Record>& list)
{
    const bool left = record.channel == "left";
    if (! left && record.channel != "right")
        return {};
    const juce::String partner = left ? "right" : "left";
    for (const auto& other : list)
        if (other.slot == record.slot && other.channel == partner)
            return left ? "L" : "R";
    return {};
}

/** Erases the records that isStale (slot, plug-in name) marks, keeping the others' order. */
template <typename Record, typename StaleTest>
void removeStaleResults (std::vector<Record>& list, StaleTest&& isStale)
{
    list.erase (std::remove_if (list.begin(), list.end(),
                                [&] (const Record& r) { return isStale (r.slot, r.pluginName); }),
                list.end());
}

/** THD sweeps merge by kind: the pending sweeps replace only the current sweeps of their kind
    (against level or against frequency, taken from the first pending sweep). */
void mergeThdSweeps (std::vector<VhThdSweepResult>& current, std::vector<VhThdSweepResult>& pending);

/** IMD results merge by standard: the pending results replace only the current results of their
    standard ("SMPTE" or "CCIF", taken from the first pending result). */
void mergeImd (std::vector<VhImdResult>& current, std::vector<VhImdResult>& pending);

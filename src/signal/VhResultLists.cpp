/*
 * Replaces one kind of record in a result list and leaves the others alone. The kind is read from
 * the first pending record, and the pending records are moved in behind what remains, which leaves
 * the pending list empty.
 */
#include "signal/VhResultLists.h"

namespace
{
template <typename Record, typename SameKind>
void mergeByKind (std::vector<Record>& current, std::vector<Record>& pending, SameKind&& sameKind)
{
    // Erasing has to come before appending, since the pending records match sameKind too.
    current.erase (std::remove_if (current.begin(), current.end(), sameKind), current.end());
    for (auto& record : pending)
        current.push_back (std::move (record));
    pending.clear();
}
} // namespace

void mergeThdSweeps (std::vector<VhThdSweepResult>& current, std::vector<VhThdSweepResult>& pending)
{
    const bool againstLevel = ! pending.empty() && pending.front().againstLevel;
    mergeByKind (current, pending, [againstLevel] (const VhThdSweepResult& r) { return r.againstLevel == againstLevel; });
}

void mergeImd (std::vector<VhImdResult>& current, std::vector<VhImdResult>& pending)
{
    const auto standard = pending.empty() ? juce::String() : pending.front().standard;
    mergeByKind (current, pending, [&standard] (const VhImdResult& r) { return r.standard == standard; });
}

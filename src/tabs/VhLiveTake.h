#pragma once

#include <utility>
#include <vector>

/** Live output takes the place of the precision results; these are kept aside the first time. */
template <typename Record>
bool takeLive (std::vector<Record> live, std::vector<Record>& current, std::vector<Record>& held, bool& fromLive)
{
    if (live.empty())
        return false;
    if (! fromLive)
        held = current;
    current = std::move (live);
    fromLive = true;
    return true;
}

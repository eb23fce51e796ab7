#pragma once

#include <algorithm>

/** The bins from .. end - 1 (from >= 1) near no multiple h k of a tone's bin k >= 1 (h >= 1,
    within t bins): the gaps between those stretches, in bin order, each gap's bins within the
    range handed to take as gapFrom .. gapEnd - 1. With t = 0, the bins that are no multiple of k. */
template <typename Take>
void forEachGapBetweenHarmonics (long long from, long long end, long long k, long long t, const Take& take)
{
    // The gap after multiple h lies between h k and (h + 1) k: those below from / k end below from.
    for (long long h = from / k;; ++h)
    {
        const long long gapFrom = std::max (from, h == 0 ? 1 : h * k + t + 1);
        if (gapFrom >= end)
            return;
        const long long gapEnd = std::min (end, (h + 1) * k - t);
        if (gapFrom < gapEnd)
            take ((int) gapFrom, (int) gapEnd);
    }
}

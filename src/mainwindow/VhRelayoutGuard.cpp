/*
 * Allows one relayout per disagreement and forgets it once the layout agrees.
 */
#include "mainwindow/VhRelayoutGuard.h"

#include <algorithm>

bool VhRelayoutGuard::shouldRelayout (int foundRows, int laidOutRows, bool stripMismatch)
{
    if (busy)
        return false;

    if (foundRows == laidOutRows && ! stripMismatch)
    {
        answered = false;
        return false;
    }

    // Sorting the pair makes both directions equal: 2 found against 3 laid out, then 3 against 2,
    // is one disagreement.
    const auto low = std::min (foundRows, laidOutRows), high = std::max (foundRows, laidOutRows);
    if (answered && low == answeredLow && high == answeredHigh && stripMismatch == answeredStrip)
        return false;

    answered = true;
    answeredLow = low;
    answeredHigh = high;
    answeredStrip = stripMismatch;
    return true;
}

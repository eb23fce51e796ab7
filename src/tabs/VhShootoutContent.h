#pragma once

#include "signal/VhNullResult.h"
#include "tabs/VhPageActionCodes.h"
#include "tabs/VhShootoutRows.h"

#include <array>
#include <optional>
#include <vector>

/** What the shootout page shows. */
struct VhShootoutContent
{
    std::array<juce::String, 2> names { "A", "B" }; // the slots' plug-ins, or their letters
    bool jobRuns = false;                           // a job measures: the page says so
    bool playing = false;                           // listening: LISTEN is lit
    std::optional<VhNullResult> ab;                 // the null test of A against B, when it worked
    std::vector<VhShootoutRow> rows;                // the comparison table
    // What a click on the difference box or the residual card does: A vs B opens.
    int abAction = VhPageAction::selecting (VhTab::ab).toCode();
};

#pragma once

#include "charts/VhChartModel.h"

#include <cstdint>
#include <vector>

/** Traces the user froze on a tab's chart as a reference. */
struct VhStoredCurveSet
{
    juce::String label;                // "MEASURED", "STORED n" or the user's name for it
    std::vector<VhChartTrace> traces;  // copies of the chart's traces when stored
    juce::String xTitle, yTitle;       // the chart's axis titles when stored
    std::uint32_t colour = 0;          // alpha 0: each trace keeps its colour; else overrides them
    bool visible = true;
    bool measured = false;             // the automatic "MEASURED" set
};

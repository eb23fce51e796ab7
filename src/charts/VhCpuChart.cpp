/*
 * Adds one curve with point markers per drawn result, plotting percent of the realtime budget over
 * block size. A first pass finds the axis limits and a second adds the traces; both skip the same
 * results, so one that isn't drawn cannot stretch the axes.
 */
#include "charts/VhTabCharts.h"

#include "uikit/VhSlotLooks.h"

#include <algorithm>

void addCpuChart (VhChartModel& model, const std::vector<VhPerfResult>& results, const VhChartFeedContext& context)
{
    // With nothing to draw, the axis still spans 32 to 1024.
    double smallest = 32.0, largest = 1024.0, peak = 0.0;
    for (const auto& result : results)
        if (isDrawnResult (result, context) && ! result.blockSizes.empty())
        {
            // Taking front and back as the extremes relies on ascending block sizes.
            smallest = std::min (smallest, static_cast<double> (result.blockSizes.front()));
            largest = std::max (largest, static_cast<double> (result.blockSizes.back()));
            for (const auto percent : result.percentOfRealtime)
                peak = std::max (peak, static_cast<double> (percent));
        }

    model.xAxis = { .log = true, .min = smallest / 1.15, .max = largest * 1.15, .title = "block size (samples)" };
    // A peak of 40 gives a top of 50; the floor of 1 keeps the axis from collapsing at zero.
    model.yAxis = { .log = false, .min = 0.0, .max = std::max (1.0, 1.25 * peak), .title = "% of realtime budget" };
    for (auto size = smallest; size <= largest + 0.5; size *= 2.0)
        model.xAxis.ticks.push_back ({ size, juce::String (static_cast<long long> (size)) });

    for (const auto& result : results)
    {
        if (! isDrawnResult (result, context))
            continue;
        const auto colour = traceColourPair (8, result.slot);
        auto trace = styledTrace (slotLetter (result.slot) + "  " + result.pluginName, colour, 2.2f, true);
        trace.points = finitePoints (result.blockSizes, result.percentOfRealtime);
        for (const auto& [x, y] : trace.points)
            model.markers.push_back ({ .x = x, .y = y, .colour = colour.getARGB() });
        model.traces.push_back (std::move (trace));
    }
}

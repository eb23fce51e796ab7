/*
 * Plots each result's noise spectrum at silent input, on a y axis fitted to all drawn results
 * before any trace is made.
 */
#include "charts/VhTabCharts.h"

#include "signal/VhMeasurementFloors.h"
#include "signal/VhResultLists.h"

#include <algorithm>
#include <cmath>

void addHonestyChart (VhChartModel& model, const std::vector<VhChecksResult>& results, const VhChartFeedContext& context)
{
    // The range follows the quietest and loudest noise bands, on a 20 dB grid.
    double lo = -180.0, hi = -100.0;
    for (const auto& result : results)
        if (isDrawnResult (result, context))
            for (const auto level : result.noiseSpectrumDb)
                if (std::isfinite (level))
                {
                    // Leaves 6 dB below and 12 above; the starting values guarantee at least -180
                    // to -100, also without results. A loudest band of -96 becomes -84 and lifts
                    // the top to -80.
                    lo = std::min (lo, static_cast<double> (level) - 6.0);
                    hi = std::max (hi, static_cast<double> (level) + 12.0);
                }
    model.yAxis = { .log = false, .min = std::max (-260.0, 20.0 * std::floor (lo / 20.0)),
                    .max = std::min (0.0, 20.0 * std::ceil (hi / 20.0)), .title = "dBFS (output on silence)" };

    for (const auto& result : results)
    {
        if (! isDrawnResult (result, context))
            continue;
        const auto channel = channelTag (result, results);
        auto trace = styledTrace (slotTag (result.slot, channel) + "  " + result.pluginName + " idle",
                                  slotTraceColour (9, result.slot, channel), 1.6f, true);
        // Filled only when the list holds a single result, so fills never overlap.
        trace.fillUnder = results.size() == 1;
        trace.points = finitePoints (result.noiseSpectrumHz, result.noiseSpectrumDb);
        model.traces.push_back (std::move (trace));
    }
    // Runs last, when the axis and all traces are in place.
    applyMeasurementFloor (model, vhfloor::selfNoiseDb);
}

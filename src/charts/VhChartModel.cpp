/*
 * Reads and adjusts the plain chart model: looks up heat grid cells, orders traces for the legend
 * and lifts a chart out of the noise. The grid lookup relies on isValidGrid before it indexes, and
 * the sort takes its order from traceOrderKey. applyMeasurementFloor changes the model in place,
 * so traces and axis limits must be set before it is called.
 */
#include "charts/VhChartModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The factors are widened before multiplying, so a large grid cannot overflow int.
bool isValidGrid (const VhHeatGrid& grid)
{
    return grid.columns > 0 && grid.rows > 0
           && grid.cells.size() == static_cast<size_t> (grid.columns) * static_cast<size_t> (grid.rows);
}

float gridValueAt (const VhHeatGrid& grid, double x, double y)
{
    constexpr auto none = std::numeric_limits<float>::quiet_NaN();
    if (! isValidGrid (grid))
        return none;
    const auto u = (x - grid.x0) / (grid.x1 - grid.x0);
    // With log rows from 20 to 20000, y = 300 lies at about 0.392, which is row 11 of 30.
    const auto v = grid.yLog ? std::log (y / grid.y0) / std::log (grid.y1 / grid.y0) : (y - grid.y0) / (grid.y1 - grid.y0);
    // Written as "not inside" so that a NaN fraction (a grid of no extent) lands outside too.
    if (! (u >= 0.0 && u < 1.0 && v >= 0.0 && v < 1.0))
        return none;
    const auto row = std::min (grid.rows - 1, static_cast<int> (v * grid.rows));
    const auto column = std::min (grid.columns - 1, static_cast<int> (u * grid.columns));
    return grid.cells[static_cast<size_t> (row) * static_cast<size_t> (grid.columns) + static_cast<size_t> (column)];
}

const std::vector<VhChartTick>& frequencyTicks()
{
    static const std::vector<VhChartTick> ticks {
        { 20.0, "20" },     { 30.0, {} },       { 50.0, "50" },     { 70.0, {} },       { 100.0, "100" },
        { 200.0, "200" },   { 300.0, {} },      { 500.0, "500" },   { 700.0, {} },      { 1000.0, "1k" },
        { 2000.0, "2k" },   { 3000.0, {} },     { 5000.0, "5k" },   { 7000.0, {} },     { 10000.0, "10k" },
        { 20000.0, "20k" }, { 40000.0, "40k" },
    };
    return ticks;
}

// "MEASURED B x" is read on as "B x" and gives 11. A bare "MEASURED" leaves an empty label and
// gives 12.
int traceOrderKey (const VhChartModel& model, int index)
{
    if (index < 0 || index >= static_cast<int> (model.traces.size()))
        return 2;
    auto label = model.traces[static_cast<size_t> (index)].label;
    auto key = 0;
    if (label.startsWith ("MEASURED"))
    {
        key = 10;
        const auto at = label.indexOf ("MEASURED ");
        label = at < 0 ? juce::String() : label.substring (at + 9);
    }
    // Must be tested before "A ", which such a label also begins with.
    if (label.startsWith ("A - "))
        return key + 2;
    if (label.startsWith ("A "))
        return key;
    if (label.startsWith ("B "))
        return key + 1;
    return key + 2;
}

void sortTraceOrder (std::vector<int>& indices, const VhChartModel& model)
{
    std::stable_sort (indices.begin(), indices.end(),
                      [&model] (int a, int b) { return traceOrderKey (model, a) < traceOrderKey (model, b); });
}

void applyMeasurementFloor (VhChartModel& model, double floorDb)
{
    // A NaN compares false and stays as it is, so gaps in a line survive.
    for (auto& trace : model.traces)
    {
        for (auto& point : trace.points)
            if (point.second < floorDb)
                point.second = floorDb;
        for (auto& low : trace.yLow)
            if (low < floorDb)
                low = floorDb;
    }
    auto& axis = model.yAxis;
    // With a floor of -140, a minimum of -200 rises to -150. A maximum of -160 would then lie
    // below it and becomes -130.
    axis.min = std::max (axis.min, floorDb - 10.0);
    if (axis.max <= axis.min)
        axis.max = axis.min + 20.0;
    // From -150 to 0 the lines fall on -120, -100 and so on; -140 is left out because the floor
    // line is there.
    if (axis.ticks.empty())
        for (double value = std::ceil (axis.min / 20.0) * 20.0; value <= axis.max + 1e-9; value += 20.0)
            if (std::abs (value - floorDb) >= 5.0)
                axis.ticks.push_back ({ value, juce::String (juce::roundToInt (value)) });
    // Added after the empty test, which would otherwise see this tick and skip the regular lines.
    axis.ticks.push_back ({ floorDb, "=floor" });
}

#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

// The one description of a chart: everything that shows or exports a chart works from this plain
// value. It carries no slot or measurement identity; a trace is told apart by its label and colour.

/** An explicit tick. On the x axis an empty label is an unlabelled, dimmer grid line; on the y axis
    an empty label is an unlabelled line and a label beginning with "=" a reference line (its text
    is shown without the "="). */
struct VhChartTick
{
    double value = 0.0;
    juce::String label {};
};

struct VhChartAxis
{
    bool log = false;   // base-10 logarithmic mapping
    double min = 0.0;   // left or bottom edge
    double max = 1.0;   // right or top edge
    juce::String title {}; // also the unit of the readout; "Hz" and "note" read specially
    std::vector<VhChartTick> ticks {}; // empty: automatic ticks
};

struct VhChartTrace
{
    juce::String label {};        // empty: neither in the legend nor in the readout
    std::uint32_t colour = 0;  // ARGB
    std::vector<std::pair<double, double>> points {}; // in drawing order; a non-finite y breaks a line
    float lineWidth = 2.2f;    // times the drawing scale
    bool glow = true;
    bool fillUnder = false;
    int fillTo = -1;           // index of the trace to fill to, -1 none
    std::vector<double> yLow {};  // one value per point: drawn as a band between yLow and y
    double readoutOffset = 0.0; // subtracted from y before the readout prints it
};

struct VhChartMarker
{
    double x = 0.0;
    double y = 0.0;
    juce::String label {};
    std::uint32_t colour = 0;
    bool alert = false; // drawn in the alert red instead of its colour
    bool ring = false;  // adds a highlight disc and ring
};

/** A colour-mapped picture under everything else; cells are row-major, row 0 at y0, column 0 at x0. */
struct VhHeatGrid
{
    int columns = 0;
    int rows = 0;
    std::vector<float> cells {}; // a non-finite value is not painted
    double x0 = 0.0, x1 = 1.0;
    double y0 = 0.0, y1 = 1.0;
    bool yLog = false;        // rows evenly spaced in log y
    float floor = -200.0f;    // cold end of the colour scale
    float ceiling = 0.0f;     // hot end
    juce::String unit { "dB" };
};

struct VhChartModel
{
    VhChartAxis xAxis {};
    VhChartAxis yAxis {};
    std::vector<VhChartTrace> traces {}; // drawn in list order, the later over the earlier
    std::vector<VhChartMarker> markers {};
    VhHeatGrid grid {};
    juce::String notice {}; // short message at the top left of the plot; empty: none
    float reveal = 1.0f; // fraction of the plot width, from the left, in which traces and markers show
};

/** True when the grid has cells to draw: columns and rows above zero and exactly one value per cell. */
bool isValidGrid (const VhHeatGrid& grid);

/** The cell under a point (nearest cell, no interpolation), or NaN outside the grid; the upper
    edges x1 and y1 lie outside. */
float gridValueAt (const VhHeatGrid& grid, double x, double y);

/** The frequency ticks of a log axis without ticks of its own: 20 Hz to 40 kHz, the decades and
    their halves labelled ("20", "50", ... "40k"), the lines between unlabelled. Built once. */
const std::vector<VhChartTick>& frequencyTicks();

/** Keeps the y axis out of numerical noise: every trace point (and band edge) below the floor is
    drawn on it, the axis reaches no lower than 10 below it, and its grid gets the floor as a marked
    line labelled "floor" among lines every 20 (the axis keeps its own ticks when it has some). */
void applyMeasurementFloor (VhChartModel& model, double floorDb);

/** The legend position key of a trace: "A " 0, "B " 1, anything else 2 ("A - " included), each
    plus 10 for a label beginning with "MEASURED" (read after its first "MEASURED "). */
int traceOrderKey (const VhChartModel& model, int index);

/** Stable ascending sort of trace indices by traceOrderKey: the legend's order. */
void sortTraceOrder (std::vector<int>& indices, const VhChartModel& model);

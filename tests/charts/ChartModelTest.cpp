/*
 * Checks the chart model's plain data and the mapping between axis values and pixels, without
 * drawing anything. Small models are built by hand so that each expected number can be worked out
 * on paper: defaults, copies, heat grid lookups, the frequency table, the legend order and both
 * kinds of axis. The mapping tests end with axes that have no usable range, which must still give
 * finite results.
 */
#include "charts/VhChartMapping.h"
#include "charts/VhChartModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
VhChartTrace labelled (const juce::String& label)
{
    VhChartTrace t;
    t.label = label;
    return t;
}

// The tens of a cell value are its row and the units its column, so a result names the cell it
// came from. On the log axis from 100 to 10000 the two rows meet at the geometric mean, 1000.
VhHeatGrid grid3x2()
{
    VhHeatGrid g;
    g.columns = 3;
    g.rows = 2;
    g.cells = { 0, 1, 2, 10, 11, 12 };
    g.x0 = 0.0;
    g.x1 = 3.0;
    g.y0 = 100.0;
    g.y1 = 10000.0;
    g.yLog = true;
    return g;
}
} // namespace

TEST (ChartModel, DefaultsAndAValueThatCopiesDeeply)
{
    VhChartModel model;
    EXPECT_FALSE (model.xAxis.log);
    EXPECT_EQ (model.yAxis.max, 1.0);
    EXPECT_EQ (model.grid.unit, "dB");
    EXPECT_EQ (model.grid.floor, -200.0f);
    EXPECT_EQ (model.reveal, 1.0f);
    EXPECT_FALSE (isValidGrid (model.grid));
    const auto trace = VhChartTrace {};
    EXPECT_EQ (trace.lineWidth, 2.2f);
    EXPECT_TRUE (trace.glow);
    EXPECT_EQ (trace.fillTo, -1);

    model.traces.push_back (labelled ("A  EQ"));
    model.traces[0].points = { { 1.0, 2.0 } };
    auto copy = model;
    copy.traces[0].points[0].second = 5.0;
    EXPECT_EQ (model.traces[0].points[0].second, 2.0);
    const auto moved = std::move (copy);
    // A move takes over the vector's storage and leaves it empty; a model that fell back to
    // copying would still hold one trace here.
    EXPECT_TRUE (copy.traces.empty()); // NOLINT: the moved-from model is read on purpose
    EXPECT_EQ (moved.traces.size(), 1u);
}

TEST (ChartModel, GridLookupTakesTheNearestCellAndLeavesTheUpperEdgesOut)
{
    const auto g = grid3x2();
    ASSERT_TRUE (isValidGrid (g));
    EXPECT_EQ (gridValueAt (g, 0.0, 100.0), 0.0f) << "the lower corner is the first cell";
    EXPECT_EQ (gridValueAt (g, 2.5, 999.0), 2.0f) << "below the log midpoint 1000: row 0";
    EXPECT_EQ (gridValueAt (g, 1.2, 1001.0), 11.0f) << "above it: row 1";
    EXPECT_TRUE (std::isnan (gridValueAt (g, 3.0, 500.0))) << "x1 lies outside";
    EXPECT_TRUE (std::isnan (gridValueAt (g, 1.0, 10000.0))) << "y1 lies outside";
    EXPECT_TRUE (std::isnan (gridValueAt (g, -0.1, 500.0)));

    auto linear = g;
    linear.yLog = false;
    linear.y0 = 0.0;
    linear.y1 = 2.0;
    // With two linear rows over 0 to 2, y 1.5 is row 1 and x 0.5 is column 0: the fourth cell, 10.
    EXPECT_EQ (gridValueAt (linear, 0.5, 1.5), 10.0f);

    auto shortGrid = g;
    shortGrid.columns = 10;
    shortGrid.rows = 5;
    // One cell short of the 50 needed. The lookup must answer NaN for such a grid instead of
    // indexing by its claimed size.
    shortGrid.cells.assign (49, 0.0f);
    EXPECT_FALSE (isValidGrid (shortGrid)) << "49 cells for 10 x 5";
    EXPECT_TRUE (std::isnan (gridValueAt (shortGrid, 0.5, 500.0)));
}

TEST (ChartModel, FrequencyTicksLabelDecadesAndHalves)
{
    const auto& ticks = frequencyTicks();
    ASSERT_EQ (ticks.size(), 17u);
    juce::StringArray labels;
    int unlabelled = 0;
    for (const auto& t : ticks)
        t.label.isEmpty() ? (void) ++unlabelled : labels.add (t.label);
    EXPECT_EQ (labels, juce::StringArray ({ "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k", "40k" }));
    EXPECT_EQ (unlabelled, 6);
    EXPECT_EQ (ticks.front().value, 20.0);
    EXPECT_EQ (ticks.back().value, 40000.0);
    EXPECT_EQ (&frequencyTicks(), &ticks) << "built once";
}

TEST (ChartModel, LegendOrderPutsAThenBThenTheRestThenMeasuredTraces)
{
    VhChartModel model;
    for (auto label : { "A  EQ", "B  Comp", "A - B", "MEASURED A  EQ", "dry", "MEASURED" })
        model.traces.push_back (labelled (label));
    // "A" or "B" followed by two spaces gives 0 or 1, anything else 2, so "A - B" with its single
    // space is 2. A leading MEASURED adds 10 to the key of the rest, hence 12 for MEASURED alone.
    const std::vector<int> keys { 0, 1, 2, 10, 2, 12 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (traceOrderKey (model, i), keys[static_cast<size_t> (i)]) << model.traces[static_cast<size_t> (i)].label;

    // The keys here are 0, 1, 2, 10, 2: trace 4 moves ahead of the measured trace 3 but stays
    // behind trace 2, which has the same key.
    std::vector<int> order { 0, 1, 2, 3, 4 };
    sortTraceOrder (order, model);
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2, 4, 3 })) << "equal keys keep list order";
}

TEST (ChartMapping, LinearAndLogAxesMapBothWays)
{
    const juce::Rectangle<float> plot (100.0f, 50.0f, 400.0f, 200.0f);
    VhChartAxis lin { false, -60.0, 0.0, {}, {} };
    // -30 is half of the range, so 100 + 0.5 * 400 = 300. Pixels grow downwards, so the y minimum
    // lies at the plot's bottom, 50 + 200 = 250.
    EXPECT_FLOAT_EQ (xToPixel (-30.0, lin, plot), 300.0f);
    EXPECT_FLOAT_EQ (yToPixel (-60.0, lin, plot), 250.0f);
    EXPECT_FLOAT_EQ (yToPixel (0.0, lin, plot), 50.0f);
    EXPECT_NEAR (pixelToY (150.0f, lin, plot), -30.0, 1e-9);
    EXPECT_NEAR (pixelToX (1000.0f, lin, plot), 0.0, 1e-9) << "clamped to the axis";

    VhChartAxis log { true, 20.0, 20000.0, "Hz", {} };
    EXPECT_FLOAT_EQ (xToPixel (632.455532, log, plot), 300.0f); // the geometric middle
    EXPECT_NEAR (pixelToX (300.0f, log, plot), std::sqrt (20.0 * 20000.0), 1e-6);
    EXPECT_FLOAT_EQ (xToPixel (0.0, log, plot), xToPixel (1e-9, log, plot)) << "values below 1e-9 read as 1e-9";
}

TEST (ChartMapping, BrokenAxesMapToFinitePixels)
{
    const juce::Rectangle<float> plot (0.0f, 0.0f, 300.0f, 100.0f);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Covers empty and reversed ranges, log axes with ends at or below zero, NaN and infinite
    // ends, and ends so large that adding a small amount would not change them.
    const std::vector<VhChartAxis> broken {
        { false, 5.0, 5.0, {}, {} },  { false, 10.0, -10.0, {}, {} }, { true, -20.0, -1.0, {}, {} },
        { true, 0.0, 0.0, {}, {} },   { false, nan, 3.0, {}, {} },    { false, -inf, inf, {}, {} },
        { true, 100.0, 10.0, {}, {} }, { false, 1e300, 1e300, {}, {} },
    };
    for (const auto& axis : broken)
    {
        const auto range = mappingRange (axis);
        EXPECT_TRUE (std::isfinite (range.getStart()) && std::isfinite (range.getEnd()));
        // The range must be strictly wider than zero, since the mapping divides by its span.
        EXPECT_GT (range.getEnd(), range.getStart());
        for (double v : { -1.0, 0.0, 5.0, 1e6 })
        {
            EXPECT_TRUE (std::isfinite (xToPixel (v, axis, plot))) << axis.min << ".." << axis.max << " at " << v;
            EXPECT_TRUE (std::isfinite (yToPixel (v, axis, plot)));
        }
        EXPECT_TRUE (std::isfinite (pixelToX (150.0f, axis, plot)));
    }
}

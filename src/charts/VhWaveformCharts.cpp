/*
 * Fills a chart model from scope results in one of two views: output against input, or both
 * signals over time. Either view goes over the results twice, first to find the axis ranges and
 * then to add the curves. Both passes skip what isDrawnResult() rejects, so a result that is not
 * drawn cannot stretch the axes. Reference lines go in ahead of the curves.
 */
#include "charts/VhTabCharts.h"

#include "uikit/VhSlotLooks.h"

#include <algorithm>
#include <cmath>

namespace
{
// NaN and infinite samples are skipped, since one of them would spoil the axis range. No samples
// give 0, so the callers start from a minimum of their own.
double largestWaveMagnitude (const std::vector<float>& samples)
{
    double largest = 0.0;
    for (const auto s : samples)
        if (std::isfinite (s))
            largest = std::max (largest, std::abs (static_cast<double> (s)));
    return largest;
}

juce::String slotAndName (const VhScopeResult& result)
{
    return slotLetter (result.slot) + "  " + result.pluginName;
}

void addTransferCurves (VhChartModel& model, const std::vector<VhScopeResult>& results, const VhChartFeedContext& context)
{
    // Starting at 1 keeps full scale in view for quiet signals. Input and output share the range:
    // a peak of 2.0 gives axes of -2.1 to 2.1, with the in = out line from -2 to 2.
    double b = 1.0;
    for (const auto& result : results)
        if (isDrawnResult (result, context))
            b = std::max ({ b, largestWaveMagnitude (result.input), largestWaveMagnitude (result.output) });

    model.xAxis = { .log = false, .min = -1.05 * b, .max = 1.05 * b, .title = "in" };
    model.yAxis = { .log = false, .min = -1.05 * b, .max = 1.05 * b, .title = "out" };
    model.traces.push_back (straightLine (-b, -b, b, b, juce::Colour (chartReferenceGrey).withAlpha (0.5f), 1.0f));

    for (const auto& result : results)
        if (isDrawnResult (result, context))
        {
            auto curve = styledTrace (slotAndName (result), traceColourPair (7, result.slot), 1.6f, true);
            curve.points = finitePoints (result.input, result.output);
            model.traces.push_back (std::move (curve));
        }
}

void addTimeCurves (VhChartModel& model, const std::vector<VhScopeResult>& results, const VhChartFeedContext& context)
{
    // The view covers at least 4 ms and a level of 1. The last time is taken as the largest, so
    // timeMs must ascend. An output peak of 2.0 gives an axis of -2.3 to 2.3.
    double end = 4.0, a = 1.0;
    for (const auto& result : results)
        if (isDrawnResult (result, context))
        {
            if (! result.timeMs.empty())
                end = std::max (end, static_cast<double> (result.timeMs.back()));
            a = std::max (a, largestWaveMagnitude (result.output));
        }

    model.xAxis = { .log = false, .min = 0.0, .max = end, .title = "ms" };
    model.yAxis = { .log = false, .min = -1.15 * a, .max = 1.15 * a, .title = "amplitude" };
    const auto fullScale = paletteColour().withAlpha (0.35f);
    model.traces.push_back (straightLine (0.0, 1.0, end, 1.0, fullScale, 1.0f));
    model.traces.push_back (straightLine (0.0, -1.0, end, -1.0, fullScale, 1.0f));

    bool inputDrawn = false;
    for (const auto& result : results)
    {
        if (! isDrawnResult (result, context))
            continue;
        // The input trace comes from the first drawn result; the inputs of later ones are not
        // shown.
        if (! inputDrawn)
        {
            model.traces.push_back (inputTrace (result.timeMs, result.input));
            inputDrawn = true;
        }
        auto output = styledTrace (slotAndName (result), traceColourPair (7, result.slot), 2.2f, true);
        output.points = finitePoints (result.timeMs, result.output);
        model.traces.push_back (std::move (output));
    }
}
} // namespace

void addWaveformChart (VhChartModel& model, const std::vector<VhScopeResult>& results, bool waveshaper,
                       const VhChartFeedContext& context)
{
    if (waveshaper)
        addTransferCurves (model, results, context);
    else
        addTimeCurves (model, results, context);
}

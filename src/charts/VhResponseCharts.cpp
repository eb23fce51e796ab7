/*
 * Fills a chart model with frequency response curves, decay lines or a decay waterfall. Each
 * builder sets its own axes and appends to the model it is given; curves and decay lines first
 * pass the isDrawnResult filter. The response builder converts each curve for the requested view,
 * gathers the extremes while adding traces and sets the y axis last. Its only state between calls
 * is the caller's VhStickyRange, which the phase and group delay views leave alone.
 */
#include "charts/VhTabCharts.h"

#include "charts/VhChartPoints.h"
#include "signal/VhResultLists.h"
#include "uikit/VhSlotLooks.h"

#include <algorithm>
#include <cmath>
#include <map>

// The first call after construction or forget() takes the target as it is, and so does a call that
// is not sticky; both store it as the start for later sticky calls. With low at -12, a target of
// -15 applies at once, while a target of -6 moves it only to -11.76.
juce::Range<double> VhStickyRange::follow (double targetLow, double targetHigh, bool sticky)
{
    if (sticky && valid)
    {
        // Outward at once, inward slowly: a curve that dips for a moment does not shrink the view.
        low = targetLow < low ? targetLow : low + 0.04 * (targetLow - low);
        high = targetHigh > high ? targetHigh : high + 0.04 * (targetHigh - high);
    }
    else
    {
        low = targetLow;
        high = targetHigh;
    }
    valid = true;
    return { low, high };
}

namespace
{
std::vector<float> wrappedPhase (const std::vector<float>& degrees)
{
    std::vector<float> wrapped (degrees.size());
    // std::remainder rounds to the nearest whole turn, so results lie from -180 to 180: 190
    // becomes -170.
    for (size_t i = 0; i < degrees.size(); ++i)
        wrapped[i] = static_cast<float> (std::remainder (static_cast<double> (degrees[i]), 360.0));
    return wrapped;
}

// The delay the phase slope says beyond a pure delay's, in ms, smoothed over five points.
std::vector<float> excessGroupDelayMs (const std::vector<float>& hz, const std::vector<float>& degrees)
{
    const auto n = std::min (hz.size(), degrees.size());
    std::vector<double> raw (n, 0.0);
    // Takes the slope between the two neighbours, or one-sided at the ends. A fall of 36 degrees
    // over 100 Hz gives 1 ms. The phase must come in unwrapped: a 360 degree jump across 10 Hz
    // would read as 100 ms.
    for (size_t i = 0; i < n; ++i)
    {
        const auto lo = i == 0 ? size_t { 0 } : i - 1;
        const auto hi = std::min (i + 1, n - 1);
        const auto df = static_cast<double> (hz[hi]) - hz[lo];
        // Repeated frequencies and a single-point curve have no slope; they keep the 0 from the
        // initialisation instead of dividing by zero.
        if (df > 1e-9)
            raw[i] = -(static_cast<double> (degrees[hi]) - degrees[lo]) / (df * 360.0) * 1000.0;
    }
    std::vector<float> smoothed (n);
    for (size_t i = 0; i < n; ++i)
    {
        // The window shrinks at the ends, so the first point averages three values, and the
        // divisor follows the number actually summed.
        const auto from = i < 2 ? size_t { 0 } : i - 2;
        const auto to = std::min (i + 2, n - 1);
        double sum = 0.0;
        for (auto k = from; k <= to; ++k)
            sum += raw[k];
        smoothed[i] = static_cast<float> (sum / static_cast<double> (to - from + 1));
    }
    return smoothed;
}

// cellExtremePoints indexes four lists by the position in hz without checks, so all of them must
// match its length.
bool hasCellExtremes (const VhCurveResult& curve)
{
    const auto n = curve.hz.size();
    return ! curve.cellMin.empty() && curve.cellMin.size() == n && curve.cellMax.size() == n
           && curve.cellMinHz.size() == n && curve.cellMaxHz.size() == n;
}

// Each cell's quietest and loudest reading at their own frequencies, so narrow notches and
// peaks survive the display grid.
std::vector<std::pair<double, double>> cellExtremePoints (const VhCurveResult& curve)
{
    std::vector<std::pair<double, double>> points;
    points.reserve (2 * curve.hz.size());
    for (size_t i = 0; i < curve.hz.size(); ++i)
    {
        std::pair<double, double> low { curve.cellMinHz[i], curve.cellMin[i] };
        std::pair<double, double> high { curve.cellMaxHz[i], curve.cellMax[i] };
        // Within a cell the peak may lie below the notch in frequency. Swapping keeps the points
        // in ascending order, so the line does not run backwards.
        if (high.first < low.first)
            std::swap (low, high);
        points.push_back (low);
        points.push_back (high);
    }
    return points;
}

// Picks what tells the curves of a slot apart: the setting value if there is one, the plug-in name
// for a single curve, otherwise the level. The cast drops decimals, so -17.9 reads as -17 dB.
juce::String curveLabel (const VhCurveResult& curve, const juce::String& tag, int countOfSlot)
{
    if (curve.settingValue.isNotEmpty())
        return tag + " " + curve.settingValue;
    if (countOfSlot == 1)
        return tag + "  " + curve.pluginName;
    return tag + " " + juce::String (static_cast<int> (curve.levelDb)) + " dB";
}
} // namespace

void addResponseChart (VhChartModel& model, const std::vector<VhCurveResult>& curves, VhFrequencyView view,
                       const VhChartFeedContext& context, bool live, VhStickyRange& range)
{
    // Counted in a pass of its own, because the label and brightness of a slot's first curve
    // already depend on how many follow.
    std::map<int, int> countOfSlot;
    for (const auto& curve : curves)
        if (isDrawnResult (curve, context))
            ++countOfSlot[curve.slot];

    const int scheme = view == VhFrequencyView::phase ? 1 : view == VhFrequencyView::groupDelay ? 2 : 0;
    // Starts inverted, so lowest > highest after the loop means that no finite point was found.
    double lowest = 1e9, highest = -1e9;
    std::map<int, int> indexInSlot;

    for (const auto& curve : curves)
    {
        if (! isDrawnResult (curve, context))
            continue;
        if (curve.timeVariant)
            model.notice = "TIME-VARIANT";

        const auto tag = channelTag (curve, curves);
        const auto n = countOfSlot[curve.slot];
        const auto i = indexInSlot[curve.slot]++;
        auto colour = slotTraceColour (scheme, curve.slot, tag);
        // Several curves of one slot run from dark to full brightness in list order: three get
        // 0.55, 0.775 and 1. The condition also keeps n - 1 from being zero.
        if (n >= 2)
            colour = traceColourPair (scheme, curve.slot)
                         .withMultipliedBrightness (0.55f + 0.45f * static_cast<float> (i) / static_cast<float> (n - 1));

        auto trace = styledTrace (curveLabel (curve, slotTag (curve.slot, tag), n), colour, 2.0f, true);
        if (view == VhFrequencyView::magnitude && hasCellExtremes (curve))
            trace.points = cellExtremePoints (curve);
        else
        {
            const auto values = view == VhFrequencyView::phase ? wrappedPhase (curve.deg)
                              : view == VhFrequencyView::groupDelay ? excessGroupDelayMs (curve.hz, curve.deg)
                                          : curve.judgedResponse();
            const auto count = std::min (curve.hz.size(), values.size());
            for (size_t k = 0; k < count; ++k)
                trace.points.emplace_back (curve.hz[k], values[k]);
        }

        // Near Nyquist a magnitude curve may fall away steeply; it is drawn but does not set the range.
        const auto rangeLimit = view == VhFrequencyView::magnitude ? 0.85 * curve.sampleRate * 0.5
                                                                   : std::numeric_limits<double>::infinity();
        // At 48 kHz the magnitude limit is 20400 Hz. Non-finite values stay in the trace but must
        // not reach the range.
        for (const auto& [x, y] : trace.points)
            if (x <= rangeLimit && std::isfinite (y))
            {
                lowest = std::min (lowest, y);
                highest = std::max (highest, y);
            }
        model.traces.push_back (std::move (trace));
    }

    const bool none = lowest > highest;
    // Wrapped phase cannot pass 180 degrees either way, so a fixed axis with a margin of 15 fits
    // each curve.
    if (view == VhFrequencyView::phase)
    {
        model.yAxis.title = "phase (deg, wrapped)";
        model.yAxis.min = -195.0;
        model.yAxis.max = 195.0;
    }
    else if (view == VhFrequencyView::groupDelay)
    {
        if (none)
            lowest = -1.0, highest = 1.0;
        // Zero stays in the middle, with a quarter of headroom: extremes of -2 and 4 ms give -5 to
        // 5. The minimum of 0.5 ms keeps tiny ripples from filling the chart.
        const auto half = std::max (0.5, 1.25 * std::max (std::abs (lowest), std::abs (highest)));
        model.yAxis.title = "excess group delay (ms)";
        model.yAxis.min = -half;
        model.yAxis.max = half;
    }
    else
    {
        if (none)
            lowest = -12.0, highest = 12.0;
        // Shows 1.3 times the spread, which counts as at least 8 dB, rounded outward to multiples
        // of 3. Extremes of -12 and 6 give -15 to 9, and a flat curve at 0 gives -6 to 6.
        const auto span = std::max (8.0, highest - lowest);
        const auto centre = (highest + lowest) / 2.0;
        const auto shown = range.follow (3.0 * std::floor ((centre - 0.65 * span) / 3.0),
                                         3.0 * std::ceil ((centre + 0.65 * span) / 3.0), live);
        model.yAxis.title = "dB";
        model.yAxis.min = shown.getStart();
        model.yAxis.max = shown.getEnd();
    }
}

void addDecayLinesChart (VhChartModel& model, const std::vector<VhDecayResult>& decays, const VhChartFeedContext& context)
{
    model.xAxis = { .log = false, .min = 0.0, .max = 1.0, .title = "s after onset" };
    model.yAxis = { .log = false, .min = -100.0, .max = 0.0, .title = "dB re peak" };

    for (const auto& decay : decays)
    {
        if (! isDrawnResult (decay, context))
            continue;
        if (! decay.energyTimeSeconds.empty())
            model.xAxis.max = std::max (model.xAxis.max, static_cast<double> (decay.energyTimeSeconds.back()));
        // The axis reaches 10 dB below the lowest noise floor, but stays between -100 and -160 at
        // its lower end: a floor of -110 gives -120, one of -85 leaves -100.
        model.yAxis.min = std::min (model.yAxis.min, std::max (-160.0, decay.noiseFloorDb - 10.0));

        const auto tag = slotTag (decay.slot, channelTag (decay, decays));
        const auto colour = slotTraceColour (3, decay.slot, channelTag (decay, decays));

        // Both traces share the same times and colour; the energy is darker, thinner and added
        // first, so the decay curve comes after it.
        auto energy = styledTrace (tag + " energy", colour.withMultipliedBrightness (0.55f), 1.2f, false);
        energy.points = finitePoints (decay.energyTimeSeconds, decay.energyTimeDb);
        model.traces.push_back (std::move (energy));

        auto curve = styledTrace (tag + "  " + decay.pluginName, colour, 2.2f, true);
        curve.points = finitePoints (decay.energyTimeSeconds, decay.schroederDb);
        model.traces.push_back (std::move (curve));
    }
}

void addDecayWaterfallChart (VhChartModel& model, const VhDecayResult* shown, double rangeDb, double sampleRate)
{
    model.xAxis = { .log = false, .min = 0.0, .max = 1.0, .title = "s after onset" };
    model.yAxis = { .log = false, .min = 0.0, .max = sampleRate * 0.5, .title = "Hz", .ticks = makeKiloTicks (sampleRate * 0.5) };
    // The axes are already set at this point, so a missing or empty result still leaves a valid
    // chart.
    if (shown == nullptr || shown->gridDb.empty())
        return;

    auto& grid = model.grid;
    grid.columns = shown->gridFrames;
    grid.rows = shown->gridRows;
    grid.cells = shown->gridDb;
    grid.x0 = 0.0;
    grid.x1 = shown->gridSeconds;
    grid.y0 = 0.0;
    grid.y1 = shown->gridTopHz;
    grid.ceiling = static_cast<float> (ceilToTen (shown->gridMaxDb));
    // The floor follows from the rounded ceiling, so the colour span is exactly rangeDb: a loudest
    // cell at -3 dB with 60 dB of range runs from 0 down to -60.
    grid.floor = static_cast<float> (grid.ceiling - rangeDb);
    // The axes take over the grid's own extents, so that the picture fills the chart.
    model.xAxis.max = shown->gridSeconds;
    model.yAxis.max = shown->gridTopHz;
    model.notice = slotLetter (shown->slot) + "  " + shown->pluginName;
}

/*
 * Draws the two dynamics views from one kind of result: output level against input level, and
 * levels over time during a burst. Both set axes first and then add traces for each result that
 * passes isDrawnResult. The transfer view uses a range given by the caller, while the burst view
 * works out its floor from the data.
 */
#include "charts/VhTabCharts.h"

#include "signal/VhResultLists.h"
#include "uikit/VhSlotLooks.h"

#include <algorithm>
#include <cmath>

void addTransferChart (VhChartModel& model, const std::vector<VhDynamicsResult>& results, double fromDb, double toDb,
                       const VhChartFeedContext& context)
{
    // One error-free result measured through the sidechain is enough to change the axis title for
    // the whole chart.
    const bool anySidechain = std::any_of (results.begin(), results.end(),
                                           [] (const auto& r) { return r.error.isEmpty() && r.viaSidechain; });
    model.xAxis = { .log = false, .min = fromDb, .max = toDb, .title = anySidechain ? "sidechain in (dBFS)" : "in (dBFS)" };
    // The same range as the x axis, so the grey line from corner to corner marks output equal to
    // input.
    model.yAxis = { .log = false, .min = fromDb, .max = toDb, .title = "out (dBFS)" };
    model.traces.push_back (straightLine (fromDb, fromDb, toDb, toDb, juce::Colour (chartReferenceGrey).withAlpha (0.5f), 1.0f));

    for (const auto& result : results)
    {
        if (! isDrawnResult (result, context))
            continue;
        const auto channel = channelTag (result, results);
        const auto tag = slotTag (result.slot, channel);
        const auto colour = slotTraceColour (5, result.slot, channel);

        auto up = styledTrace (tag + "  " + result.pluginName, colour, 2.2f, true);
        up.points = finitePoints (result.inDb, result.outDb);
        model.traces.push_back (std::move (up));

        // The downward run is drawn only when it has one value per input step, as it shares inDb
        // with the upward run.
        if (result.outDownDb.size() == result.inDb.size())
        {
            auto down = styledTrace (tag + "  down", colour.withMultipliedBrightness (0.6f), 1.6f, false);
            down.points = finitePoints (result.inDb, result.outDownDb);
            model.traces.push_back (std::move (down));
        }

        // A ratio close to 1 has no threshold worth marking, and an empty inDb would leave no step
        // to index.
        if (result.ratio > 1.05 && ! result.inDb.empty())
        {
            // Takes the first listed step at or above the threshold: with steps of 6 dB from -60
            // and a threshold of -20, the marker sits at -18.
            const auto at = std::find_if (result.inDb.begin(), result.inDb.end(),
                                          [&] (float in) { return in >= result.thresholdDb; });
            // When no step reaches the threshold the index falls back to 0, which the check for an
            // empty list has made valid.
            const auto step = at == result.inDb.end() ? size_t { 0 } : static_cast<size_t> (at - result.inDb.begin());
            // Where outDb is too short for this step, the marker uses the input level and so lands
            // on the grey line.
            const auto out = step < result.outDb.size() ? static_cast<double> (result.outDb[step]) : static_cast<double> (result.inDb[step]);
            model.markers.push_back ({ .x = result.inDb[step], .y = out, .label = "THR " + slotLetter (result.slot),
                                       .colour = colour.getARGB() });
        }
    }
}

void addAttackReleaseChart (VhChartModel& model, const std::vector<VhDynamicsResult>& results, double endSeconds,
                            const VhChartFeedContext& context)
{
    // The floor follows the quietest output worth seeing, on a 6 dB grid, never below -90 dB.
    double quietest = -42.0;
    // Levels of -100 dB and below count as silence and do not pull the floor down. A quietest
    // level of -47.2 becomes -50.2 with its 3 dB of room and gives a floor of -54; louder outputs
    // leave it at -42.
    for (const auto& result : results)
        if (result.error.isEmpty())
            for (const auto level : result.burstOutDb)
                if (std::isfinite (level) && level > -100.0f)
                    quietest = std::min (quietest, static_cast<double> (level) - 3.0);

    model.xAxis = { .log = false, .min = -0.4, .max = endSeconds, .title = "seconds" };
    model.yAxis = { .log = false, .min = std::max (-90.0, 6.0 * std::floor (quietest / 6.0)), .max = 3.0, .title = "dB" };

    bool inputDrawn = false;
    for (const auto& result : results)
    {
        if (! isDrawnResult (result, context))
            continue;
        // The input is drawn once, from the first drawn result, and stands for all of them.
        if (! inputDrawn)
        {
            model.traces.push_back (inputTrace (result.burstTimeS, result.burstInDb));
            inputDrawn = true;
        }
        const auto colour = traceColourPair (6, result.slot);
        const auto letter = slotLetter (result.slot);

        auto out = styledTrace (letter + " out", colour, 2.2f, true);
        out.points = finitePoints (result.burstTimeS, result.burstOutDb);
        model.traces.push_back (std::move (out));

        // The gain is in dB over the same times, so it shares the axis with the output and is told
        // apart by its darker, thinner line.
        auto reduction = styledTrace (letter + " GR", colour.withMultipliedBrightness (0.55f), 1.4f, true);
        reduction.points = finitePoints (result.burstTimeS, result.burstGainDb);
        model.traces.push_back (std::move (reduction));
    }
}

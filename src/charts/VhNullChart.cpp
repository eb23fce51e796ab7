/*
 * Adds the spectra of an A against B comparison to a chart. A single result shows A, the matched B
 * and their difference, with A and B subject to the slot filter; several results show only their
 * differences, told apart by channel.
 */
#include "charts/VhTabCharts.h"

#include "uikit/VhSlotLooks.h"

void addNullChart (VhChartModel& model, const std::vector<VhNullResult>& results, const VhChartFeedContext& context)
{
    model.yAxis = { .log = false, .min = -140.0, .max = 0.0, .title = "dBFS" };
    // The first result without an error sets the axis to half its sample rate, 24000 Hz at 48 kHz.
    // If all failed, the axis stays as it came.
    for (const auto& result : results)
        if (result.error.isEmpty())
        {
            model.xAxis.max = result.sampleRate * 0.5;
            break;
        }

    // Failed results count here too, so a lone survivor of two keeps its channel suffix.
    const auto n = results.size();
    for (const auto& result : results)
    {
        if (result.error.isNotEmpty())
            continue;
        const auto suffix = n >= 2 ? "  (" + result.channel + ")" : juce::String();

        if (n == 1)
        {
            if (context.isSlotShown (0))
            {
                auto a = styledTrace ("A  " + result.nameA, juce::Colour (0xffe0ad48), 2.0f, true);
                a.points = finitePoints (result.spectrumHz, result.spectrumADb);
                model.traces.push_back (std::move (a));
            }
            if (context.isSlotShown (1))
            {
                auto b = styledTrace ("B  " + result.nameB + "  (matched)", juce::Colour (0xff5b9fd6), 2.0f, true);
                b.points = finitePoints (result.spectrumHz, result.spectrumBDb);
                model.traces.push_back (std::move (b));
            }
        }

        const auto red = paletteColour();
        auto difference = styledTrace ("A - B difference" + suffix,
                                       n >= 2 && result.channel == "right" ? red.withRotatedHue (0.45f) : red, 1.6f, true);
        difference.fillUnder = true;
        difference.points = finitePoints (result.spectrumHz, result.spectrumResidualDb);
        model.traces.push_back (std::move (difference));
    }
}

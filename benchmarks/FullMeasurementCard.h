/*
 * Builds a card from formulas, with no plug-in loaded and nothing measured, so its curves come out
 * the same at each call. The first loop gives each slot a trace and the markers that sit on its
 * peaks; the second adds the metric groups and verdicts, and the finished card is returned by
 * value.
 */
#pragma once

// The wide card of a full measurement: a 2048-point spectrum for each of two slots with their
// harmonic markers, two verdict lines and two lines of five numbers.
#include "charts/cards/VhMeasurementCard.h"
#include "uikit/VhSlotLooks.h"

#include <cmath>

inline VhMeasurementCardContent fullCard()
{
    VhMeasurementCardContent card;
    card.chart.xAxis = { .log = true, .min = 20.0, .max = 24000.0, .title = "Hz" };
    card.chart.yAxis = { .log = false, .min = -160.0, .max = 6.0, .title = "dB re fundamental" };
    for (int slot = 0; slot < 2; ++slot)
    {
        VhChartTrace trace;
        trace.label = juce::String (slot == 0 ? "A" : "B") + "  Plug-in " + juce::String (slot);
        trace.colour = slotColour (slot).getARGB();
        trace.lineWidth = 1.6f;
        trace.fillUnder = slot == 0;
        for (int i = 0; i < 2048; ++i)
        {
            // Log spacing from 20 Hz at i = 0 to 20 * 1200 = 24000 Hz at i = 2047, the two ends of
            // the x axis.
            const auto f = 20.0 * std::pow (1200.0, i / 2047.0);
            // The remainder is the signed distance to the nearest multiple of 1000: 990 Hz gives
            // -10 and is a peak, while 20 Hz gives 20 and is not.
            const auto harmonic = std::abs (std::remainder (f, 1000.0)) < 15.0;
            trace.points.emplace_back (f, harmonic ? -40.0 - 10.0 * slot - f / 1000.0 : -130.0 + 10.0 * std::sin (i * 0.37 + slot));
        }
        card.chart.traces.push_back (std::move (trace));
        // Same height as the trace's peak: at n = 3 slot 1 has -40 - 10 - 3 = -53 in both.
        for (int n = 2; n <= 10; ++n)
            card.chart.markers.push_back ({ .x = 1000.0 * n, .y = -40.0 - 10.0 * slot - n, .label = slot == 0 ? "H" + juce::String (n) : juce::String(),
                                            .colour = slotColour (slot).getARGB() });
    }
    card.chart.traces[0].fillTo = 1;
    for (int slot = 0; slot < 2; ++slot)
    {
        VhMetricGroup group { .slot = slot, .name = "Plug-in", .metrics = {}, .error = {} };
        for (const auto* label : { "THD", "ALIAS", "TP", "LAT", "CPU" })
            group.metrics.emplace_back (label, "-12.3 dB", slot + 1, juce::String());
        card.metricGroups.push_back (group);
        card.verdicts.push_back ({ slot, gradedVerdict (slot + 1, "Adds gentle warmth", "THD 0.1 %; H2 leads") });
    }
    card.header = { "DISTORTION", "Plug-in 0  vs  Plug-in 1", "48000 Hz - sine 1000 Hz @ -6 dBFS - N 65536", "2026-01-01" };
    return card;
}

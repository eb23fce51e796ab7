/*
 * Builds a chart that stacks two dB scales on one y axis: cuts at their true values below, and
 * input and output levels moved up above them. VhLevelScale::fitting() picks the level scale's top
 * from the data, and that one scale then places the level ticks, level traces and resonance
 * markers, so they line up. Level traces carry the shift as readoutOffset, from which a readout
 * can recover the real level.
 */
#include "charts/VhCutChart.h"

#include "signal/VhNumberFormat.h"
#include "uikit/ZuColours.h"

#include <cmath>
#include <limits>

namespace
{
// Where the resonance test source plants its resonances.
constexpr double plantedResonancesHz[] = { 350.0, 1250.0, 2500.0, 6300.0 };

constexpr double cutCeilingDb = 6.0;
constexpr double cutFloorDb = -24.0;

std::uint32_t argb (juce::Colour colour, float alpha)
{
    return colour.withAlpha (alpha).getARGB();
}

VhChartTrace style (const juce::String& label, std::uint32_t colour, float lineWidth, bool glow)
{
    VhChartTrace t;
    t.label = label;
    t.colour = colour;
    t.lineWidth = lineWidth;
    t.glow = glow;
    return t;
}

void addTick (VhChartAxis& axis, double value, const juce::String& label)
{
    axis.ticks.push_back ({ value, label });
}

VhChartTrace makeCutTrace (const std::vector<float>& frequencies, const std::vector<float>& cutDb, VhChartTrace t)
{
    const auto n = std::min (frequencies.size(), cutDb.size());
    // Non-finite cuts are dropped, not drawn as zero. Clamping keeps a cut of -40 at -24, inside
    // its own part of the axis.
    for (size_t i = 0; i < n; ++i)
        if (std::isfinite (cutDb[i]))
            t.points.emplace_back (frequencies[i], std::clamp ((double) cutDb[i], cutFloorDb, cutCeilingDb));
    return t;
}

/** The band nearest in ratio to hz, the first on ties. */
size_t nearestBand (const std::vector<float>& bandHz, double hz)
{
    size_t best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < bandHz.size(); ++i)
    {
        // The logarithm compares ratios, not differences: for 1450 between bands at 1000 and 2000
        // it picks 2000 (ratio 1.38 against 1.45), though 1000 is nearer in Hz. An empty list
        // gives 0, so callers must check for bands first.
        const double distance = std::abs (std::log (bandHz[i] / hz));
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void addResonanceMarkers (VhChartModel& model, const VhCutChartInput& input, const VhLevelScale& scale)
{
    for (const double hz : plantedResonancesHz)
    {
        const auto band = nearestBand (input.bandHz, hz);
        // The level list may be shorter than the band list. Without a finite level the marker sits
        // at 60, just under the axis top of 62.
        const bool hasLevel = band < input.inputDb.size() && std::isfinite (input.inputDb[band]);
        VhChartMarker marker;
        marker.x = hz;
        marker.y = hasLevel ? scale.place (input.inputDb[band]) : 60.0;
        marker.label = formatFrequency (hz);
        marker.colour = ZuColours::textMuted.getARGB();
        model.markers.push_back (marker);
    }
}
} // namespace

VhLevelScale VhLevelScale::fitting (const VhCutChartInput& input)
{
    // The starting value also serves as the result's floor: with no finite level at all the top
    // comes out at -54.
    double largest = -60.0;
    const auto take = [&] (const std::vector<float>& levels)
    {
        for (const float level : levels)
            if (std::isfinite (level))
                largest = std::max (largest, (double) level);
    };
    take (input.inputDb);
    for (const auto& s : input.series)
        take (s.levels);
    // Leaves at least 3 dB above the loudest level and rounds up to a multiple of 6: a largest
    // level of -10 gives -7 / 6, rounded up to -1, so the top is -6.
    return { 6.0 * std::ceil ((largest + 3.0) / 6.0) };
}

VhChartTrace makeLevelTrace (const std::vector<float>& frequencies, const std::vector<float>& levelsDb,
                             VhChartTrace style, const VhLevelScale& scale)
{
    style.points.clear();
    // Must be the shift of the same scale that places the points, or readouts would show wrong
    // levels.
    style.readoutOffset = scale.shift();
    const auto n = std::min (frequencies.size(), levelsDb.size());
    for (size_t i = 0; i < n; ++i)
        if (std::isfinite (levelsDb[i]))
            style.points.emplace_back (frequencies[i], scale.place (levelsDb[i]));
    return style;
}

VhChartModel buildCutChart (const VhCutChartInput& input)
{
    VhChartModel model;
    // Stops short of half the sample rate: 44100 gives 19845, while 48000 would give 21600 and is
    // held at 20000.
    model.xAxis = { .log = true, .min = 20.0, .max = std::min (0.45 * input.sampleRate, 20000.0), .title = "Hz" };
    model.yAxis = { .log = false, .min = -25.0, .max = 62.0, .title = "dB" };
    model.notice = input.notice;

    // Two scales share the y axis: the cut from 6 down to -24 dB, and above a separator the levels.
    const auto scale = VhLevelScale::fitting (input);
    addTick (model.yAxis, 0.0, "0 cut");
    for (const int cut : { -6, -12, -18, -24 })
        addTick (model.yAxis, cut, juce::String (cut));
    addTick (model.yAxis, 9.0, "=");
    // The tick sits at the shifted height but is labelled with the real level: a top of -6 gives
    // the labels -6, -18, -30 and -42.
    for (const int below : { 0, 12, 24, 36 })
        addTick (model.yAxis, scale.top - below + scale.shift(), juce::String (juce::roundToInt (scale.top - below)));

    auto zeroLine = style ({}, argb (ZuColours::dim, 0.5f), 1.0f, false);
    zeroLine.points = { { model.xAxis.min, 0.0 }, { model.xAxis.max, 0.0 } };
    model.traces.push_back (zeroLine);

    for (const auto& s : input.series)
        model.traces.push_back (makeLevelTrace (input.bandHz, s.levels, style (s.label + "  out", s.colour, 1.6f, true), scale));
    model.traces.push_back (makeLevelTrace (input.bandHz, input.inputDb,
                                            style ("in", argb (ZuColours::text, 0.75f), 1.0f, false), scale));

    for (const auto& s : input.series)
    {
        // The held curve is optional and goes in just before its series' current cut, fainter and
        // thinner.
        if (! s.heldCut.empty())
            model.traces.push_back (makeCutTrace (input.bandHz, s.heldCut,
                                                  style (s.label + "  deepest cut (held 1 s)",
                                                         argb (juce::Colour (s.colour), 0.55f), 1.0f, false)));
        model.traces.push_back (makeCutTrace (input.bandHz, s.cut, style (s.label + "  cut", s.colour, 2.2f, true)));
    }

    // The check for bands is what nearestBand() relies on.
    if (input.markResonances && ! input.bandHz.empty())
        addResonanceMarkers (model, input, scale);
    return model;
}

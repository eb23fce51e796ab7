/*
 * Makes the common parts of a chart as plain model values: a starting frame, slot names and
 * colours, and traces. The trace makers all start from styledTrace, and measured lists pass
 * through finitePoints before they become a line. Marker rings come last, because ringMarkersFor
 * works on the markers already in the model.
 */
#include "charts/VhChartFeed.h"

#include "uikit/VhSlotLooks.h"

#include <algorithm>
#include <cmath>

// A rate of 44100 ends the axis at 22050 Hz, while 96000 stops at 24000 Hz.
VhChartModel freshChartModel (double sampleRate)
{
    VhChartModel model;
    model.xAxis.log = true;
    model.xAxis.min = 20.0;
    model.xAxis.max = std::min (24000.0, sampleRate * 0.5);
    model.xAxis.title = "Hz";
    return model;
}

juce::String slotTag (int slot, const juce::String& channelTag)
{
    return channelTag.isEmpty() ? slotLetter (slot) : slotLetter (slot) + " " + channelTag;
}

// Only the exact tag "R" dims the colour, to 0.7 of its brightness; any other tag, or none, keeps
// the slot's full colour.
juce::Colour slotTraceColour (int scheme, int slot, const juce::String& channelTag)
{
    const auto colour = traceColourPair (scheme, slot);
    return channelTag == "R" ? colour.withMultipliedBrightness (0.7f) : colour;
}

VhChartTrace styledTrace (const juce::String& label, juce::Colour colour, float lineWidth, bool glow)
{
    VhChartTrace trace;
    trace.label = label;
    trace.colour = colour.getARGB();
    trace.lineWidth = lineWidth;
    trace.glow = glow;
    return trace;
}

VhChartTrace inputTrace (const std::vector<float>& xs, const std::vector<float>& ys)
{
    auto input = styledTrace ("input", juce::Colour (chartReferenceGrey), 1.2f, false);
    input.points = finitePoints (xs, ys);
    return input;
}

VhChartTrace straightLine (double x0, double y0, double x1, double y1, juce::Colour colour, float lineWidth)
{
    auto line = styledTrace ({}, colour, lineWidth, false);
    line.points = { { x0, y0 }, { x1, y1 } };
    return line;
}

// Dropping a bad point joins its neighbours: ys of 1, NaN, 3 leave two points and a straight line
// across the gap. Only y is tested, so xs must be finite already.
std::vector<std::pair<double, double>> finitePoints (const std::vector<float>& xs, const std::vector<float>& ys)
{
    std::vector<std::pair<double, double>> points;
    const auto n = std::min (xs.size(), ys.size());
    points.reserve (n);
    for (size_t i = 0; i < n; ++i)
        if (std::isfinite (ys[i]))
            points.emplace_back (xs[i], ys[i]);
    return points;
}

// Sets rings but clears none, so calls with different labels on one model add up.
void ringMarkersFor (VhChartModel& model, const juce::String& label)
{
    // Compares whole labels, so "WORST THD+N" is not taken for "WORST THD".
    const auto isAny = [&label] (std::initializer_list<const char*> names)
    { return std::any_of (names.begin(), names.end(), [&label] (const char* name) { return label == name; }); };

    // Stays empty for an unknown label. The return in the last branch is therefore needed, as
    // calling an empty std::function throws.
    std::function<bool (const VhChartMarker&)> rings;
    if (isAny ({ "ALIAS", "WORST ALIAS", "IMD", "D2", "D3" }))
        rings = [] (const VhChartMarker& m) { return m.alert; };
    else if (isAny ({ "THRESH", "RATIO", "KNEE" }))
        rings = [] (const VhChartMarker& m) { return m.label.startsWith ("THR"); };
    else if (isAny ({ "WORST THD" }))
        rings = [] (const VhChartMarker& m) { return m.label.startsWith ("THD "); };
    else if (isAny ({ "THD", "THD dB", "WORST THD+N" }))
        rings = [] (const VhChartMarker& m) { return ! m.alert && ! m.label.startsWith ("THD "); };
    else
        return;

    for (auto& marker : model.markers)
        if (rings (marker))
            marker.ring = true;
}

#pragma once

#include "charts/VhChartModel.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// The pieces every tab's chart is built from: the frame a chart starts in, how a slot's traces are
// named and coloured, and what the tab's settings tell the builders beyond their result lists.

/** What a tab chart reads besides its results. */
struct VhChartFeedContext
{
    double sampleRate = 48000.0;            // the one measurement rate of every tab
    std::function<bool (int slot)> isSlotShown; // the slot's traces are wanted on the chart
};

/** The grey of reference lines and of the test signal's own trace. */
inline constexpr juce::uint32 chartReferenceGrey = 0xff6a7285;

/** A fresh chart: x log 20 .. min(24000, half the rate) titled "Hz"; y linear 0 .. 1 untitled. */
VhChartModel freshChartModel (double sampleRate);

/** A slot's name on the chart: its letter, then " " and the channel tag when there is one. */
juce::String slotTag (int slot, const juce::String& channelTag);

/** A slot's trace colour in a colour scheme; the right channel of a slot measured on both is dimmer. */
juce::Colour slotTraceColour (int scheme, int slot, const juce::String& channelTag);

/** A trace with its look; the points are added by the caller. */
VhChartTrace styledTrace (const juce::String& label, juce::Colour colour, float lineWidth, bool glow);

/** The grey "input" trace drawn under the slots' outputs, over the finite points of xs against ys. */
VhChartTrace inputTrace (const std::vector<float>& xs, const std::vector<float>& ys);

/** A straight unlabelled line between two points. */
VhChartTrace straightLine (double x0, double y0, double x1, double y1, juce::Colour colour, float lineWidth);

/** Points of one list against another, for every index both have, where y is finite. */
std::vector<std::pair<double, double>> finitePoints (const std::vector<float>& xs, const std::vector<float>& ys);

/** Rings the markers the readout with this label explains: the alias spurs for "ALIAS", the
    threshold markers for the compressor readouts, the worst point for a sweep's "WORST THD", the
    harmonics for the other THD readouts and the products for the intermodulation readouts. Any
    other label rings nothing. */
void ringMarkersFor (VhChartModel& model, const juce::String& readoutLabel);

/** The record is drawn: no error and its slot is shown. */
template <typename Record>
bool isDrawnResult (const Record& record, const VhChartFeedContext& context)
{
    return record.error.isEmpty() && context.isSlotShown (record.slot);
}

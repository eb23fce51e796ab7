#pragma once

#include "charts/VhChartMapping.h"
#include "charts/VhChartModel.h"

#include <juce_graphics/juce_graphics.h>

/** Draws a chart into the area at scale s (every length is in units of s, so a card at s = 2 is
    the screen picture enlarged): grid, tick labels, titles, heat picture, fills, traces, markers,
    colour legend, notice and legend. Paints no background. A plot under 40 pixels either way
    draws nothing. */
void renderChart (juce::Graphics& g, const VhChartModel& model, juce::Rectangle<float> area, float s);

/** The plot inside the area: the area less its margins, the y tick column, the x tick row (two
    rows when the x title is wide) and the title row. */
juce::Rectangle<float> plotArea (juce::Rectangle<float> area, float s, bool wideXTitle);

/** The x title in upper case is wider than 30 pixels in the title font at scale 1. */
bool xTitleIsWide (const VhChartModel& model);

/** An axis title as drawn: upper case, except the unit words dBFS, dBTP, kHz, dB, Hz and ms where
    they stand as whole words. */
juce::String axisTitleText (const juce::String& title);

/** The heat picture's colour of a fraction of the scale: blue, cyan, green, yellow, red. */
juce::Colour heatColour (float u);

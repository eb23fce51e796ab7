#pragma once

#include "mainwindow/VhExplainTarget.h"

#include <juce_graphics/juce_graphics.h>

/** The card of an open verdict explanation, next to its anchor inside an area of the given size:
    its problems, what else was measured and the grade legend. */
void drawVerdictCard (juce::Graphics& g, const VhExplainTarget& verdict, float areaWidth, float areaHeight);

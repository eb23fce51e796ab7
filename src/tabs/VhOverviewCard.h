#pragma once

#include <juce_core/juce_core.h>

/** One card under a plug-in's lane on the overview page: a link to the view that shows one
    measurement that matters for the plug-in's type. */
struct VhOverviewCard
{
    juce::String title;    // upper case, "THE CURVE"
    juce::String text;     // one line: a verdict headline, or what the view would show
    int action = 0;        // page action code: below 0 opens a view, 0 or more selects that tab
    bool measured = false; // the text reports a measurement of this plug-in
};

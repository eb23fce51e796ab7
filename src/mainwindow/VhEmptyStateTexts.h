#pragma once

#include <juce_core/juce_core.h>

#include "charts/VhTabs.h"

/** What the empty card's hint depends on. */
struct VhEmptyHintFacts
{
    VhTab tab = VhTab::frequency;
    int loadedSlots = 0;
    bool anySlotTakesAudio = true;
    bool anySlotIsInstrument = false;
    bool tabHasLiveView = true;
    juce::String materialInputName; // what YOUR AUDIO renders: its file's name without the folder, or the test signal
};

/** The hint under the tab's question: what to do next to get a measurement. */
juce::String emptyHint (const VhEmptyHintFacts& facts);

#pragma once

#include <juce_core/juce_core.h>

/** What the empty card's hint depends on. */
struct VhEmptyHintFacts
{
    int tab = 0;
    int loadedSlots = 0;
    bool anySlotTakesAudio = true;
    bool anySlotIsInstrument = false;
    bool tabHasLiveView = true;
    juce::String materialFileName; // YOUR AUDIO's file, without its folder
};

/** The hint under the tab's question: what to do next to get a measurement. */
juce::String emptyHint (const VhEmptyHintFacts& facts);

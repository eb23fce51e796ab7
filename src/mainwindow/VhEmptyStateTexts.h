#pragma once

#include <juce_core/juce_core.h>

/** What the empty card's hint depends on: the shown tab's properties and the slots. */
struct VhEmptyHintFacts
{
    int slotsNeeded = 1;      // the tab's: two where it compares the slots
    bool playsNotes = false;  // the tab plays an instrument notes
    bool liveOnly = false;    // the tab has no precision measurement
    int loadedSlots = 0;
    bool anySlotTakesAudio = true;
    bool anySlotIsInstrument = false;
    bool tabHasLiveView = true;
    juce::String renderedInput; // what a tab that renders an input renders (a file's name, a test signal); empty for the rest
};

/** The hint under the tab's question: what to do next to get a measurement. */
juce::String emptyHint (const VhEmptyHintFacts& facts);

#pragma once

#include <juce_graphics/juce_graphics.h>

// How slots are told apart on screen; the chart feed and the slot cards share these.

/** A slot's own colour, by the two lowest bits of its index (A amber, B blue, then rose, green). */
juce::Colour slotColour (int slot);

/** The colour of a slot's traces on a chart of the given kind (1..12; other kinds take the slot
    colours). Even slots take the kind's A colour, odd ones its B colour. */
juce::Colour traceColourPair (int chartKind, int slot);

/** The applied palette's fourteenth colour, for notes drawn beside a slot's numbers. */
juce::Colour paletteColour();

/** "A", "B", ... */
juce::String slotLetter (int slot);

/** The short upper-case badge for a plug-in type ("COMPRESSOR", "REVERB", ...). */
juce::String kindBadgeText (int pluginType);

/** The colour of a verdict with no grade, and of the badge of a verdict that speaks for no one slot. */
inline const juce::Colour vhNoGradeColour { 0xffaab7d6 };

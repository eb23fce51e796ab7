#pragma once

#include <juce_graphics/juce_graphics.h>

// The colour behind a window's content. It is kept here, below the UI kit, because the windows
// that show a hosted plug-in's editor belong to the slots; the kit's palette background is this
// same variable, so the palette applied at start colours both.
inline juce::Colour vhWindowBackground { 0xff1b1b1b };

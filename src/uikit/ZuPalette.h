#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The record a palette is handed over in: fifteen ARGB colours (alpha in the top byte), in the
    order of ZuColours' palette members, then the strength of the backdrop glow. */
struct ZuPalette
{
    std::array<juce::uint32, 15> colours {};
    float glowAmount = 0.0f;
};

/** Copies the palette into ZuColours and derives the brighter, darker and translucent shades.
    Called once at start, before any component or worker thread exists. */
void applyPalette (const ZuPalette& palette);

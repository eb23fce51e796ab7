#pragma once

#include "core/VhWindowBackground.h"

#include <juce_graphics/juce_graphics.h>

// The kit's shared colours. applyPalette writes them once at start; afterwards every painter only
// reads them, from whatever thread paints.
namespace ZuColours
{
// The palette, in its record's order (palette colours 0 to 15).
inline juce::Colour& background = vhWindowBackground; // also behind the plug-in editors
inline juce::Colour surface { 0xff252525 };
inline juce::Colour well { 0xff171717 };
inline juce::Colour panel { 0xff2d2d2d };
inline juce::Colour outline { 0xff3d3d3d };
inline juce::Colour text { 0xffffffff };
inline juce::Colour textMuted { 0xffaab7d6 };
inline juce::Colour accent { 0xffffffff };
inline juce::Colour highlight { 0xffedcc8b };
inline juce::Colour neutral { 0xffb0b0b0 };
inline juce::Colour neutralLight { 0xffd3d3d3 };
inline juce::Colour warm { 0xffd9a24a };
inline juce::Colour caution { 0xffd4ba50 };
inline juce::Colour danger { 0xffc25a44 };
inline juce::Colour glowTint { 0xff292732 };
inline float glowAmount = 0.3f;

// Shades derived from the palette.
inline juce::Colour panelLight { 0xff363636 };
inline juce::Colour outlineDark { 0xff2d2d2d };
inline juce::Colour dim { 0xff6a7285 };
inline juce::Colour lit { 0xffffffff };
inline juce::Colour accentWash { 0x2affffff };

// Fixed colours that no palette changes.
inline const juce::Colour good { 0xffa9c455 };
inline const juce::Colour rose { 0xffc874a6 };
inline const juce::Colour teal { 0xff4cc4ad };
inline const juce::Colour slate { 0xff9aa0ae };
inline const juce::Colour shade { 0x38000000 };
inline const juce::Colour sheen { 0x10ffffff };
} // namespace ZuColours

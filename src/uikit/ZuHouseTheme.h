#pragma once

#include "uikit/ZuLogo.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The house painters: every panel, button face, toggle, well, badge and glow is drawn by one of
    these, from the ZuColours and the house fonts. Each leaves the graphics state as it found it. */
namespace ZuHouseTheme
{
// Fonts and tracked text.
juce::Font font (float height, int weight); // at least 12 high
juce::Font boldFont (float height);
juce::Font regularFont (float height);

/** The advance width of one character, from a cache shared by every thread that draws. */
float glyphAdvance (const juce::Font& font, juce::juce_wchar codePoint);
/** How many advances the cache holds; it is emptied whole when it grows beyond 8192. */
size_t glyphAdvanceCacheSize();

/** The width of the text set glyph by glyph with the extra spacing between glyphs, rounded up. */
int trackedTextWidth (const juce::Font& font, const juce::String& text, float spacing);
/** Draws the text glyph by glyph in the current font with extra spacing, placed horizontally by
    the justification and always centred vertically. */
void drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, float spacing);

// Painters.
void drawGlowBackdrop (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, float amount);
void drawTopHighlight (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour colour, float inset);
void drawGradientPanel (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour top, juce::Colour bottom);
void drawTogglePill (juce::Graphics& g, juce::Rectangle<float> area, float corner, float on, juce::Colour accent, float hover);
void drawShadowedPath (juce::Graphics& g, const juce::Path& path);
void drawShadowedPanel (juce::Graphics& g, juce::Rectangle<float> area, float corner);
void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner);
void drawGlow (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float corner, float amount);
void drawRaisedButton (juce::Graphics& g, juce::Rectangle<float> area, float corner);
void drawSunkenButton (juce::Graphics& g, juce::Rectangle<float> area, float corner);
void drawAccentButton (juce::Graphics& g, juce::Rectangle<float> area, bool lit, float hover, juce::Colour accent);
void drawHoverWash (juce::Graphics& g, juce::Rectangle<float> area, float amount, float corner);
void drawDashedOutline (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool active, float thickness);
void drawBadge (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour);

/** What a value bar shows besides its area: the value as text and as a fill from a marker (a
    negative marker fills from the left edge and draws no marker line). */
struct ValueBar
{
    juce::String valueText;
    float fill = 0.0f;
    juce::Colour accent;
    float hover = 0.0f;
    float marker = -1.0f;
    float active = 1.0f;
    juce::Colour textColour;
    juce::Colour hoverTextColour;
    float corner = 4.0f;
};
void drawValueBar (juce::Graphics& g, juce::Rectangle<float> area, const ValueBar& bar);

/** 1 good, 2 caution, 3 between caution and danger, 4 danger, anything else the muted text colour. */
juce::Colour gradeColour (int grade);

/** The colour with its alpha byte set from a fraction (clamped to 0..1, rounded). */
juce::Colour withAlphaFraction (juce::Colour colour, float fraction);
} // namespace ZuHouseTheme

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The embedded SVG icons, drawn in one colour. An icon's name is its file name without ".svg"
    ("skip-back"); its black and white paint takes the colour it is drawn in. */
namespace ZuIcons
{
/** A fresh drawable of the named icon (the caller owns it), or nullptr when there is none. */
std::unique_ptr<juce::Drawable> get (const juce::String& name);

/** Draws the icon fitted into the square (x, y, size, size), centred, in the colour. A fully
    transparent black keeps the icon's own paint. */
void draw (juce::Graphics& g, const juce::String& name, float x, float y, float size, juce::Colour colour);

/** Whether the SVG text holds an invisible rectangle (fill="none", no stroke) that covers the area
    to within half a unit: the icon's frame. */
bool hasViewBoxPlaceholder (const juce::String& svgText, juce::Rectangle<float> area);

/** Makes the drawable's bounds the SVG's whole view box when the SVG has a frame rectangle that the
    parser dropped, so that framed icons are fitted by their frame, not by what they draw. */
void keepViewBox (juce::Drawable& drawable, const juce::String& svgText);
} // namespace ZuIcons

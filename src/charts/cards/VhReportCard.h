#pragma once

#include "charts/exports/VhExportHost.h"
#include "core/VhBinaryFileReplace.h"

#include <juce_graphics/juce_graphics.h>

// What every report card shares: the canvas of each shape, the frame (backdrop, logo, title line,
// names, footer), the card fonts and panels, and the PNG writer.
namespace VhReportCard
{
using Shape = VhCardShape;

/** The texts of a card's frame. */
struct Header
{
    juce::String title;    // the kind of card or the tab's title
    juce::String names;    // the plug-ins' names joined by "   vs   "
    juce::String subtitle; // the measurement conditions, bottom left
    juce::String date;     // "%Y-%m-%d"
};

/** 960 x 540, 540 x 540 or 540 x 960 for wide, square and portrait; any other value is wide. */
juce::Point<int> baseSize (Shape shape);
/** The base size times the scale, truncated to whole pixels. */
juce::Point<int> canvasSize (Shape shape, float scale);

/** The house font at the larger of size x scale and 12 pixels. */
juce::Font cardFont (float size, int weight, float scale);

/** The names joined for a header: "   vs   " between them. */
juce::String joinNames (const juce::StringArray& names);
/** Today's local date as "%Y-%m-%d". */
juce::String today();

/** A new transparent ARGB image of the canvas. */
juce::Image newCanvas (Shape shape, float scale);

/** Draws the backdrop, header and footer over the whole image and returns the body: the content
    below the header and the gap, above the footer. */
juce::Rectangle<float> drawFrame (juce::Graphics& g, juce::Rectangle<float> canvas, const Header& header,
                                  const juce::String& titleLine, float gapBelowHeader, float scale);

/** A row's recessed panel (the row inset 6 at top and bottom) and its contents (the panel inset
    20 at the sides and 12 at top and bottom). */
juce::Rectangle<float> drawRowPanel (juce::Graphics& g, juce::Rectangle<float> row, float scale);

/** A short upper-case label set letter by letter from the box's left edge, each letter centred
    vertically in the box. */
void drawLetterLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float spacing);

/** Writes the image as a PNG through a temporary file that replaces the target whole (the folder
    created when missing); a failed write says why when the system does. */
VhFileWrite writePng (const juce::Image& image, const juce::File& file);
} // namespace VhReportCard

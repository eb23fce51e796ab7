#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Where a drawing put its letters: each glyph's inked box on the image, gathered into the runs of
// text it was drawn in, so that a test can tell text drawn over other text from first principles.
namespace testsupport
{
/** One run of text: glyphs drawn one after another on one baseline, left to right, in one font
    and one colour. Boxes are in the image's pixels, cut to the clip they were drawn in. */
struct TextRun
{
    juce::Rectangle<float> box; // the union of its glyphs' boxes
    std::vector<juce::Rectangle<float>> glyphs;
    float baseline = 0.0f;
    float height = 0.0f;        // the font's height in pixels
};

/** Two runs whose letters cover the same pixels. */
struct TextOverlap
{
    TextRun first, second;
    juce::Rectangle<float> area;
};

/** Draws through draw into an image of the size and returns the runs of text it drew. */
std::vector<TextRun> textRunsOf (juce::Point<int> size, const std::function<void (juce::Graphics&)>& draw);

/** Every pair of runs whose glyph boxes, each widened by the gap at both sides, share more than a
    pixel's area: with a gap of 0 text over text, with a gap of g also text that ends closer than
    2 g beside other text. */
std::vector<TextOverlap> overlappingText (const std::vector<TextRun>& runs, float gap = 0.0f);

/** The overlaps, one a line, for a failed expectation. */
juce::String describe (const std::vector<TextOverlap>& overlaps);
} // namespace testsupport

/*
 * Renders a drawing in software and records where each glyph's ink lands, then looks for runs of
 * text that collide. The recorder sits behind an ordinary juce::Graphics, so the drawing code
 * needs no change. Each glyph either continues the last run or opens a new one, which makes the
 * result depend on drawing order. textRunsOf returns the runs that left ink, overlappingText
 * compares them pair by pair, and describe turns the hits into text.
 */
#include "support/TextBoxes.h"

namespace testsupport
{
namespace
{
/** The house software renderer that also notes every glyph's inked box where it lands. */
class GlyphRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit GlyphRecorder (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        const auto& font = getFont();
        juce::Path outline;
        if (font.getTypefacePtr() != nullptr)
            font.getTypefacePtr()->getOutlineForGlyph (glyphNumber, outline);
        const auto height = font.getHeight();
        // Typeface outlines are for a font of height 1, so they are scaled to the font's size
        // first, then placed by the glyph's transform and the context's.
        const auto toImage = stack->transform.getTransformWith (
            juce::AffineTransform::scale (height * font.getHorizontalScale(), height).followedBy (transform));
        auto box = outline.isEmpty() ? juce::Rectangle<float>() : outline.getBoundsTransformed (toImage);
        // Without a clip region nothing can reach the image, so the glyph counts as having no ink.
        if (stack->clip != nullptr)
            box = box.getIntersection (stack->clip->getClipBounds().toFloat());
        else
            box = {};

        const auto origin = juce::Point<float>().transformedBy (stack->transform.getTransformWith (transform));
        // The root of the determinant is the mean scale, whatever the rotation: a 12 high font
        // drawn at scale 2 has determinant 4, root 2 and so 24 pixels.
        const auto deviceHeight = height * std::sqrt (std::abs (stack->transform.getTransform().getDeterminant()));
        // A run goes on along its baseline, left to right, in one font and one colour.
        const auto colour = stack->fillType.colour.getARGB();
        // The empty test comes first because runs.back() needs an element. Positions and heights
        // may differ by up to half a pixel, so rounding does not split a run.
        const bool continues = ! runs.empty() && std::abs (runs.back().baseline - origin.y) < 0.5f
                               && std::abs (runs.back().height - deviceHeight) < 0.5f && origin.x >= lastOriginX - 0.5f
                               && font == lastFont && colour == lastColour;
        if (! continues)
            runs.push_back ({ {}, {}, origin.y, deviceHeight });
        lastOriginX = origin.x;
        lastFont = font;
        lastColour = colour;
        // A space or a fully clipped glyph adds no box, but it has already updated the last
        // origin, so the words around a space stay in one run.
        if (! box.isEmpty())
        {
            auto& run = runs.back();
            run.glyphs.push_back (box);
            run.box = run.box.isEmpty() ? box : run.box.getUnion (box);
        }
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    std::vector<TextRun> runs;

private:
    float lastOriginX = 0.0f;
    juce::Font lastFont;
    juce::uint32 lastColour = 0;
};
} // namespace

std::vector<TextRun> textRunsOf (juce::Point<int> size, const std::function<void (juce::Graphics&)>& draw)
{
    // A side of 0 is raised to 1 so that the image is valid.
    juce::Image image (juce::Image::ARGB, std::max (1, size.x), std::max (1, size.y), true, juce::SoftwareImageType());
    GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        draw (g);
    }
    // Runs of blank or clipped glyphs alone are dropped here, so each returned run has a real box.
    std::vector<TextRun> drawn;
    for (auto& run : recorder.runs)
        if (! run.glyphs.empty())
            drawn.push_back (std::move (run));
    return drawn;
}

std::vector<TextOverlap> overlappingText (const std::vector<TextRun>& runs, float gap)
{
    // Returns the first glyph pair that shares over 1 square pixel, not the largest. With a gap of
    // 2, ink ending at x = 10 and ink starting at 13 reach 12 and 11 and share a strip 1 wide;
    // starting at 14 they share none.
    const auto sharedInk = [gap] (const TextRun& a, const TextRun& b) -> juce::Rectangle<float>
    {
        if (a.box.expanded (gap, 0.0f).intersects (b.box.expanded (gap, 0.0f)))
            for (const auto& x : a.glyphs)
                for (const auto& y : b.glyphs)
                    if (const auto shared = x.expanded (gap, 0.0f).getIntersection (y.expanded (gap, 0.0f));
                        shared.getWidth() * shared.getHeight() > 1.0f)
                        return shared;
        return {};
    };
    std::vector<TextOverlap> overlaps;
    for (size_t i = 0; i < runs.size(); ++i)
        for (size_t j = i + 1; j < runs.size(); ++j)
            if (const auto shared = sharedInk (runs[i], runs[j]); ! shared.isEmpty())
                overlaps.push_back ({ runs[i], runs[j], shared });
    return overlaps;
}

juce::String describe (const std::vector<TextOverlap>& overlaps)
{
    juce::String text;
    for (const auto& o : overlaps)
        text << "text at " << o.first.box.toString() << " (" << o.first.height << " px) and text at " << o.second.box.toString()
             << " (" << o.second.height << " px) share " << o.area.toString() << "\n";
    return text;
}
} // namespace testsupport

/*
 * Builds the logo outline from seven hand-drawn letter shapes and fills it, either through
 * drawLogo or as a component. Each letter function appends its strokes and holes to the path at a
 * given left edge, and buildLogoPath sets them side by side at an even pitch. For drawLogo the
 * outline is built once, shared and copied before scaling. The component keeps its own outline and
 * scales it with a transform at each paint.
 */
#include "uikit/ZuLogo.h"

namespace
{
// Letters are 196 units wide, stand the full design height and are evenly spaced across the box.
constexpr float letterWidth = 196.0f;
constexpr float stem = 46.0f;
constexpr float H = ZuLogoBox::height;
// The width left over by seven letters is shared among six gaps: (1663.77 - 1372) / 6 is about
// 48.63, so the pitch is about 244.63. The last letter then ends exactly at the box's right edge.
constexpr float pitch = letterWidth + (ZuLogoBox::width - 7.0f * letterWidth) / 6.0f;

// Outlines wind clockwise on screen, holes anticlockwise, so overlapping strokes add up under the
// non-zero rule while the counters stay open.
void polygon (juce::Path& p, std::initializer_list<juce::Point<float>> points)
{
    // The list must hold at least one point, as the first is read without a check.
    auto it = points.begin();
    p.startNewSubPath (*it);
    for (++it; it != points.end(); ++it)
        p.lineTo (*it);
    p.closeSubPath();
}

void letterK (juce::Path& p, float x)
{
    p.addRectangle (x, 0.0f, stem, H);
    // The arm and the leg are separate shapes that overlap each other; both wind clockwise, so the
    // overlap stays filled.
    polygon (p, { { x + stem, H * 0.42f }, { x + letterWidth - 62.0f, 0.0f }, { x + letterWidth, 0.0f },
                  { x + stem + 34.0f, H * 0.58f }, { x + stem, H * 0.66f } });
    polygon (p, { { x + stem + 44.0f, H * 0.40f }, { x + letterWidth, H }, { x + letterWidth - 60.0f, H },
                  { x + stem + 10.0f, H * 0.62f } });
}

void letterE (juce::Path& p, float x)
{
    p.addRectangle (x, 0.0f, stem, H);
    p.addRectangle (x, 0.0f, letterWidth, stem * 0.9f);
    // Half the bar's thickness (0.45 of the stem) is taken off the middle height, which centres
    // the bar.
    p.addRectangle (x, H * 0.5f - stem * 0.45f, letterWidth * 0.86f, stem * 0.9f);
    p.addRectangle (x, H - stem * 0.9f, letterWidth, stem * 0.9f);
}

void letterL (juce::Path& p, float x)
{
    p.addRectangle (x, 0.0f, stem, H);
    p.addRectangle (x, H - stem * 0.9f, letterWidth, stem * 0.9f);
}

void letterD (juce::Path& p, float x)
{
    const auto w = letterWidth;
    p.startNewSubPath (x, 0.0f);
    p.lineTo (x + 86.0f, 0.0f);
    p.cubicTo (x + w - 6.0f, 0.0f, x + w, H * 0.24f, x + w, H * 0.5f);
    p.cubicTo (x + w, H * 0.76f, x + w - 6.0f, H, x + 86.0f, H);
    p.lineTo (x, H);
    p.closeSubPath();

    // The counter goes down the stem side first and so runs against the outer outline, which cuts
    // it out. Its curve stops one stem width inside the outer one.
    p.startNewSubPath (x + stem, stem * 0.9f);
    p.lineTo (x + stem, H - stem * 0.9f);
    p.lineTo (x + 84.0f, H - stem * 0.9f);
    p.cubicTo (x + w - stem - 4.0f, H - stem * 0.9f, x + w - stem, H * 0.7f, x + w - stem, H * 0.5f);
    p.cubicTo (x + w - stem, H * 0.3f, x + w - stem - 4.0f, stem * 0.9f, x + 84.0f, stem * 0.9f);
    p.closeSubPath();
}

void letterA (juce::Path& p, float x)
{
    const auto w = letterWidth;
    const auto slope = (w * 0.5f - 28.0f) / H; // horizontal run of a leg per unit of height
    // Gives the x of the left leg's inner edge at height y. With x = 0 it is 52 at the bottom,
    // about 67.3 at barBottom and about 79.5 at barTop. The right leg mirrors a point X as 2x + w
    // - X.
    const auto legInner = [&] (float y) { return x + 52.0f + (H - y) * slope; };
    const auto barBottom = H - 50.0f, barTop = H - 90.0f;

    polygon (p, { { x, H }, { x + w * 0.5f - 28.0f, 0.0f }, { x + w * 0.5f + 28.0f, 0.0f }, { x + w, H },
                  { x + w - 52.0f, H }, { 2.0f * x + w - legInner (barBottom), barBottom },
                  { legInner (barBottom), barBottom }, { x + 52.0f, H } });

    // The height at which the two inner edges meet on the centre line, about 78.45, so the
    // triangular counter continues the lines of the legs.
    const auto apexY = H - (w * 0.5f - 52.0f) / slope;
    polygon (p, { { x + w * 0.5f, apexY }, { legInner (barTop), barTop }, { 2.0f * x + w - legInner (barTop), barTop } });
}

void letterR (juce::Path& p, float x)
{
    const auto w = letterWidth;
    const auto bowl = H * 0.58f;
    p.addRectangle (x, 0.0f, stem, H);

    // The bowl starts in the middle of the stem so that the two overlap without a seam, while its
    // counter starts at the stem's right edge.
    p.startNewSubPath (x + stem * 0.5f, 0.0f);
    p.lineTo (x + 112.0f, 0.0f);
    p.cubicTo (x + w - 4.0f, 0.0f, x + w - 4.0f, bowl, x + 112.0f, bowl);
    p.lineTo (x + stem * 0.5f, bowl);
    p.closeSubPath();

    p.startNewSubPath (x + stem, stem * 0.9f);
    p.lineTo (x + stem, bowl - stem * 0.9f);
    p.lineTo (x + 108.0f, bowl - stem * 0.9f);
    p.cubicTo (x + w - stem - 10.0f, bowl - stem * 0.9f, x + w - stem - 10.0f, stem * 0.9f, x + 108.0f, stem * 0.9f);
    p.closeSubPath();

    // The leg begins 12 units above the bowl's lower edge, inside that stroke, so the two join.
    polygon (p, { { x + 88.0f, bowl - 12.0f }, { x + 142.0f, bowl - 12.0f }, { x + w, H }, { x + w - 54.0f, H } });
}

const juce::Path& logoPath()
{
    static const juce::Path path = []
    {
        juce::Path p;
        buildLogoPath (p);
        return p;
    }();
    return path;
}
} // namespace

void buildLogoPath (juce::Path& path)
{
    // K E L D A R A
    letterK (path, 0.0f);
    letterE (path, pitch);
    letterL (path, 2.0f * pitch);
    letterD (path, 3.0f * pitch);
    letterA (path, 4.0f * pitch);
    letterR (path, 5.0f * pitch);
    letterA (path, 6.0f * pitch);
}

void ZuHouseTheme::drawLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, juce::Justification placement)
{
    const auto& outline = logoPath();
    if (outline.isEmpty() || g.getClipBounds().isEmpty() || area.isEmpty())
        return;

    // The shared outline must stay unchanged for other callers, so a copy is scaled.
    auto fitted = outline;
    fitted.applyTransform (outline.getTransformToScaleToFit (area, true, placement));
    g.setColour (colour);
    g.fillPath (fitted);
}

ZuLogo::ZuLogo (juce::ValueTree treeToWatch, juce::Colour logoColour)
    : tree (std::move (treeToWatch)), colour (logoColour)
{
    buildLogoPath (logo);
    // JUCE ties listeners to the ValueTree object they were added to, so the destructor has to
    // remove this one from the same member.
    tree.addListener (this);
}

ZuLogo::~ZuLogo()
{
    tree.removeListener (this);
}

void ZuLogo::paint (juce::Graphics& g)
{
    // The smaller ratio makes the whole logo fit, and half of the space left goes on each side. At
    // 400 by 100 the width decides: the scale is about 0.24, the logo about 55 high and its top at
    // about 22.5.
    const auto s = std::min ((float) getHeight() / ZuLogoBox::height, (float) getWidth() / ZuLogoBox::width);
    placement = juce::AffineTransform::scale (s).translated (((float) getWidth() - ZuLogoBox::width * s) * 0.5f,
                                                              ((float) getHeight() - ZuLogoBox::height * s) * 0.5f);
    if (logo.isEmpty() || g.getClipBounds().isEmpty())
        return;

    g.setColour (colour);
    g.fillPath (logo, placement);
}

void ZuLogo::resized()
{
    repaint();
}

void ZuLogo::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&)
{
    // Changes in child trees are reported here too; only those on the watched tree itself cause a
    // repaint.
    if (changed == tree)
        repaint();
}

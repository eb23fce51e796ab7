/*
 * Supplies the parts a report card is built from, from blank canvas to PNG. A card takes its image
 * from newCanvas, lets drawFrame paint the backdrop, header and footer, and places its own content
 * in the rectangle drawFrame returns; writePng then stores the result. Nothing is kept between
 * calls, so the same scale has to be passed to each step.
 */
#include "charts/cards/VhReportCard.h"

#include "core/VhBinaryFileReplace.h"
#include "core/VhMakerAddress.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuHouseTheme.h"

namespace VhReportCard
{
juce::Point<int> baseSize (Shape shape)
{
    switch (shape)
    {
        case Shape::square:
            return { 540, 540 };
        case Shape::portrait:
            return { 540, 960 };
        case Shape::wide:
            break;
    }
    return { 960, 540 };
}

juce::Point<int> canvasSize (Shape shape, float scale)
{
    const auto base = baseSize (shape);
    // A square card at scale 1.333 gives 540 x 1.333 = 719.82, hence 719 pixels. Code that needs
    // the canvas size should ask here rather than round for itself, or its frame may miss the
    // image's edge by a pixel.
    return { static_cast<int> (static_cast<float> (base.x) * scale), static_cast<int> (static_cast<float> (base.y) * scale) };
}

juce::Font cardFont (float size, int weight, float scale)
{
    return ZuHouseTheme::font (size * scale, weight);
}

juce::String joinNames (const juce::StringArray& names)
{
    return names.joinIntoString ("   vs   ");
}

juce::String today()
{
    return juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
}

juce::Image newCanvas (Shape shape, float scale)
{
    const auto size = canvasSize (shape, scale);
    // A very small scale truncates to 0 pixels (960 x 0.001 is 0.96), so each side is held to at
    // least 1. The last argument clears the pixels to transparent.
    return juce::Image (juce::Image::ARGB, juce::jmax (1, size.x), juce::jmax (1, size.y), true);
}

juce::Rectangle<float> drawFrame (juce::Graphics& g, juce::Rectangle<float> canvas, const Header& header,
                                  const juce::String& titleLine, float gapBelowHeader, float s)
{
    ZuHouseTheme::drawGlowBackdrop (g, canvas, ZuColours::glowTint, ZuColours::glowAmount);

    // Margins, header, footer and gap are cut in turn, and what remains is the returned body. A
    // wide card at scale 1 with a gap of 8 leaves 960 - 48 = 912 by 540 - 40 - 44 - 24 - 8 = 424.
    auto content = canvas.reduced (24.0f * s, 20.0f * s);
    auto headerArea = content.removeFromTop (44.0f * s);
    auto footer = content.removeFromBottom (24.0f * s);
    content.removeFromTop (gapBelowHeader * s);

    auto column = headerArea;
    // The logo and title column is held to 220 units and the names get the rest: 692 on a wide
    // card, 272 on a square one.
    column = column.removeFromLeft (juce::jmin (220.0f * s, headerArea.getWidth()));
    const auto logoBox = column.withHeight (headerArea.getHeight() * 0.52f);
    ZuHouseTheme::drawLogo (g, logoBox, ZuColours::text, juce::Justification::centredLeft);
    const auto titleBox = column.withTrimmedTop (logoBox.getHeight() + 4.0f * s);
    g.setColour (ZuColours::accent);
    g.setFont (cardFont (8.0f, 700, s));
    ZuHouseTheme::drawTrackedText (g, titleLine, titleBox, juce::Justification::left, 1.2f * s);

    const auto namesArea = headerArea.withTrimmedLeft (column.getWidth());
    g.setColour (ZuColours::text);
    g.setFont (cardFont (16.0f, 600, s));
    g.drawText (header.names, namesArea, juce::Justification::centredRight, true);

    // The address keeps its place at the right; the conditions take the room left of it and end
    // in an ellipsis where a narrow card has too little.
    const auto credit = juce::String ("MEASURED WITH KELDARA  -  FREE AT ") + vhMakerAddress;
    const auto creditFont = cardFont (8.5f, 600, s);
    // Measured with the font and tracking the credit is drawn with below; if one changes, the
    // other must too, or the conditions could run into it.
    const auto creditWidth = (float) ZuHouseTheme::trackedTextWidth (creditFont, credit, 1.0f * s);

    g.setColour (ZuColours::dim);
    g.setFont (cardFont (8.5f, 500, s));
    // The separator only between two texts: a card without a date or subtitle shows no lone dash.
    juce::StringArray footerParts { header.subtitle, header.date };
    footerParts.removeEmptyStrings();
    g.drawText (footerParts.joinIntoString ("   -   "), footer.withTrimmedRight (creditWidth + 16.0f * s),
                juce::Justification::centredLeft, true);

    g.setColour (ZuColours::textMuted);
    g.setFont (creditFont);
    ZuHouseTheme::drawTrackedText (g, credit, footer, juce::Justification::right, 1.0f * s);
    return content;
}

juce::Rectangle<float> drawRowPanel (juce::Graphics& g, juce::Rectangle<float> row, float s)
{
    // At scale 1 a row of 900 x 100 gives a panel of 900 x 88 and contents of 860 x 64.
    const auto panel = row.reduced (0.0f, 6.0f * s);
    ZuHouseTheme::drawWell (g, panel, 8.0f * s);
    return panel.reduced (20.0f * s, 12.0f * s);
}

void drawLetterLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float spacing)
{
    auto x = box.getX();
    // The font and colour are those already set on g, so the caller sets them first. The spacing
    // is in pixels and not scaled here, and the box's width does not stop a long label.
    const auto font = g.getCurrentFont();
    for (const auto c : text)
    {
        const auto advance = ZuHouseTheme::glyphAdvance (font, c);
        g.drawText (juce::String::charToString (c), juce::Rectangle<float> (x, box.getY(), advance + 2.0f, box.getHeight()),
                    juce::Justification::centredLeft, false);
        x += advance + spacing;
    }
}

VhFileWrite writePng (const juce::Image& image, const juce::File& file)
{
    // The PNG is encoded in memory first, so a failed encoding returns before the target is
    // touched.
    juce::MemoryOutputStream encoded;
    if (! juce::PNGImageFormat().writeImageToStream (image, encoded))
        return VhFileWrite::failed ("the picture could not be encoded as PNG");
    return writeBinaryFileReplacing (file, encoded.getMemoryBlock());
}
} // namespace VhReportCard

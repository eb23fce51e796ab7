/*
 * Paints panels, buttons, wells, badges and value bars for the house theme as free functions that
 * keep nothing between calls. The small helpers at the top set a colour or gradient and draw
 * rounded shapes; the larger painters stack such layers from back to front, so the order of their
 * calls decides the look. They leave their last colour or gradient set in the graphics context,
 * but clip regions are restored through ScopedSaveState. Amounts such as hover and on are
 * fractions, with 0 for none and 1 for full.
 */
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
using juce::Colour;
using juce::Rectangle;

Rectangle<float> reducedBy (Rectangle<float> r, float d)
{
    return { r.getX() + d, r.getY() + d, std::max (0.0f, r.getWidth() - 2.0f * d), std::max (0.0f, r.getHeight() - 2.0f * d) };
}

// Only sets the fill; the caller has to draw the shape next. The gradient is tied to the area's
// own top and bottom.
void verticalFill (juce::Graphics& g, Rectangle<float> area, Colour top, Colour bottom)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
}

void roundedOutline (juce::Graphics& g, Rectangle<float> area, float corner, float thickness, Colour colour)
{
    g.setColour (colour);
    g.drawRoundedRectangle (area, corner, thickness);
}

void roundedFill (juce::Graphics& g, Rectangle<float> area, float corner, Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (area, corner);
}
} // namespace

namespace ZuHouseTheme
{
// Replaces the colour's alpha rather than scaling it: 0.24 gives round(61.2) = 61. The limit
// matters because callers may pass more than 1, and the cast to 8 bits could otherwise wrap round
// to a faint value.
Colour withAlphaFraction (Colour colour, float fraction)
{
    return colour.withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, fraction) * 255.0f));
}

// Covers the area three times: solid background, a coloured glow centred 30% of the way down, and
// a darkening towards the corners.
void drawGlowBackdrop (juce::Graphics& g, Rectangle<float> area, Colour tint, float amount)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (ZuColours::background);
    g.fillRect (area);

    const juce::Point<float> glowCentre (x + w / 2.0f, y + 0.3f * h);
    // The radius follows the longer side: a 400 by 300 area at the origin has its glow centred at
    // (200, 90) with radius 264. With amount 0.5 the alpha falls from 0.5 to 0.2 at 45% of the
    // radius, 0.04 at 78% and 0 at the edge.
    juce::ColourGradient glow (withAlphaFraction (tint, amount), glowCentre, tint.withAlpha ((juce::uint8) 0),
                               glowCentre.translated (0.66f * std::max (w, h), 0.0f), true);
    glow.addColour (0.45, withAlphaFraction (tint, amount * 0.4f));
    glow.addColour (0.78, withAlphaFraction (tint, amount * 0.08f));
    g.setGradientFill (glow);
    g.fillRect (area);

    // The radius reaches from the centre to a corner, so all four corners get the full 0x66
    // darkness. In a 400 by 300 area that is 250, and the middle stays clear out to 137.5.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, area.getCentre(), juce::Colours::black.withAlpha ((juce::uint8) 0x66),
                                   { x, y + h }, true);
    vignette.addColour (0.55, juce::Colours::transparentBlack);
    vignette.addColour (0.8, juce::Colours::black.withAlpha ((juce::uint8) 0x24));
    g.setGradientFill (vignette);
    g.fillRect (area);
}

// Draws a complete inset outline but clips it to the upper half, so the line stops at mid-height
// without a separate path. The saved state removes the clip on return; without it, later drawing
// by the caller would be cut off too.
void drawTopHighlight (juce::Graphics& g, Rectangle<float> area, float corner, Colour colour, float inset)
{
    const juce::Graphics::ScopedSaveState saved (g);
    const auto topHalf = area.withHeight (area.getHeight() - area.getHeight() / 2.0f);
    g.reduceClipRegion (topHalf.getSmallestIntegerContainer());
    roundedOutline (g, reducedBy (area, inset), std::max (0.5f, corner - inset), 1.0f, colour);
}

// The sheen and dark edge go on after the fill, which would otherwise cover them.
void drawGradientPanel (juce::Graphics& g, Rectangle<float> area, float corner, Colour top, Colour bottom)
{
    verticalFill (g, area, top, bottom);
    g.fillRoundedRectangle (area, corner);
    drawTopHighlight (g, area, corner, ZuColours::sheen, 0.5f);
    roundedOutline (g, reducedBy (area, 0.6f), corner, 1.0f, ZuColours::shade);
}

void drawTogglePill (juce::Graphics& g, Rectangle<float> area, float corner, float on, Colour accent, float hover)
{
    on = juce::jlimit (0.0f, 1.0f, on);
    hover = juce::jlimit (0.0f, 1.0f, hover);

    // The two thresholds skip a layer once it is too faint to see.
    if (on < 0.999f)
    {
        // Hover brightens the top of the neutral gradient by up to 12%, with brightness held at 1.
        const auto top = ZuColours::panelLight.withBrightness (std::min (1.0f, ZuColours::panelLight.getBrightness() * (1.0f + 0.12f * hover)));
        const auto bottom = ZuColours::panel.darker (0.18f);
        verticalFill (g, area, top.withMultipliedAlpha (1.0f - on), bottom.withMultipliedAlpha (1.0f - on));
        g.fillRoundedRectangle (area, corner);
    }
    if (on > 0.001f)
    {
        verticalFill (g, area, withAlphaFraction (accent, on * 0.24f), withAlphaFraction (accent, on * 0.07f));
        g.fillRoundedRectangle (area, corner);
    }
    drawTopHighlight (g, area, corner, ZuColours::sheen, 0.6f);

    // Hover is blended in first and on second, so at on = 1 the outline is the strong accent
    // whatever the hover.
    const auto outline = ZuColours::outline.interpolatedWith (accent.withAlpha ((juce::uint8) 0x73), hover)
                             .interpolatedWith (accent.withAlpha ((juce::uint8) 0xd9), on);
    roundedOutline (g, reducedBy (area, 0.5f), corner, 1.0f, outline);
}

void drawShadowedPath (juce::Graphics& g, const juce::Path& path)
{
    // Builds a soft shadow from seven overlapping strokes, widest first. The outermost is 11.2
    // wide, moved down 1.54, with alpha of about 0.009; the innermost is 1.6 wide, moved 0.22,
    // with about 0.066. The overlaps add up, so the shadow darkens towards the shape.
    for (int n = 7; n >= 1; --n)
    {
        g.setColour (withAlphaFraction (juce::Colours::black, 0.075f * (1.0f - (float) n / 8.0f)));
        g.strokePath (path, juce::PathStrokeType (1.6f * (float) n, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                      juce::AffineTransform::translation (0.0f, 0.22f * (float) n));
    }
    // Filling after the strokes paints over the part of the shadow that falls inside the path.
    verticalFill (g, path.getBounds(), ZuColours::panelLight, ZuColours::surface);
    g.fillPath (path);
    g.setColour (ZuColours::shade);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

void drawShadowedPanel (juce::Graphics& g, Rectangle<float> area, float corner)
{
    juce::Path panel;
    panel.addRoundedRectangle (area, corner);
    drawShadowedPath (g, panel);
}

// Makes the area look sunken by drawing a dark line in the top 4 pixels and a very faint light one
// in the bottom 4. Both clips have their own scope, because a second clip inside the first would
// leave nothing to draw on.
void drawWell (juce::Graphics& g, Rectangle<float> area, float corner)
{
    verticalFill (g, area, ZuColours::well.brighter (0.05f), ZuColours::well);
    g.fillRoundedRectangle (area, corner);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.withHeight (4.0f).getSmallestIntegerContainer());
        roundedOutline (g, reducedBy (area, 0.8f), std::max (0.5f, corner - 0.8f), 1.5f, juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    }
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area.withTop (area.getBottom() - 4.0f).getSmallestIntegerContainer());
        roundedOutline (g, reducedBy (area, 1.0f), std::max (0.5f, corner - 1.0f), 1.0f, juce::Colours::white.withAlpha ((juce::uint8) 0x06));
    }
    roundedOutline (g, reducedBy (area, 0.5f), std::max (0.5f, corner - 0.5f), 1.0f, ZuColours::outline);
}

void drawGlow (juce::Graphics& g, Rectangle<float> area, Colour colour, float corner, float amount)
{
    // Three growing shapes overlap, so the glow is strongest near the area. With amount 1 the
    // alphas are 0.033, 0.05 and 0.1 from outside in. The middle is tinted too, so the button
    // itself is drawn afterwards.
    for (int n = 3; n >= 1; --n)
        roundedFill (g, area.expanded ((float) n), corner + (float) n, withAlphaFraction (colour, amount * 0.1f / (float) n));
}

void drawRaisedButton (juce::Graphics& g, Rectangle<float> area, float corner)
{
    roundedFill (g, area.translated (0.0f, 1.5f), corner, juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    verticalFill (g, area, ZuColours::panelLight.interpolatedWith (ZuColours::surface, 0.4f), ZuColours::surface);
    g.fillRoundedRectangle (area, corner);
    // drawTopHighlight keeps the top half of what it is given, so doubling corner + 6 here leaves
    // a highlight that deep. With corner 6 it gets 24 pixels and shows 12; a lower button passes
    // its own height instead.
    drawTopHighlight (g, area.withHeight (std::min ((corner + 6.0f) * 2.0f, area.getHeight())), corner, ZuColours::sheen, 0.8f);
    roundedOutline (g, reducedBy (area, 0.5f), corner, 1.0f, ZuColours::outline);
}

void drawSunkenButton (juce::Graphics& g, Rectangle<float> area, float corner)
{
    verticalFill (g, area, ZuColours::panel.interpolatedWith (ZuColours::surface, 0.35f),
                  ZuColours::surface.interpolatedWith (ZuColours::well, 0.35f));
    g.fillRoundedRectangle (area, corner);
    drawTopHighlight (g, area.withHeight (std::min ((corner + 6.0f) * 2.0f, area.getHeight())), corner, ZuColours::sheen, 0.5f);
    roundedOutline (g, reducedBy (area, 0.5f), corner, 1.0f, ZuColours::outline);
}

// Unlit, it is a plain pill that ignores hover. Lit, the glow goes down first and the pill covers
// its middle; full hover raises the glow from 1 to 1.8 and adds a light wash on top.
void drawAccentButton (juce::Graphics& g, Rectangle<float> area, bool lit, float hover, Colour accent)
{
    const auto corner = area.getHeight() / 2.0f;
    if (! lit)
    {
        drawTogglePill (g, area, corner, 0.0f, accent, 0.0f);
        return;
    }
    drawGlow (g, area, accent, corner, 1.0f + 0.8f * hover);
    drawTogglePill (g, area, corner, 1.0f, accent, hover);
    roundedOutline (g, reducedBy (area, 0.6f), corner - 0.6f, 1.3f, accent.withAlpha ((juce::uint8) 0xe6));
    if (hover > 0.0f)
        roundedFill (g, area, corner, withAlphaFraction (accent, hover * 0.1f));
}

void drawHoverWash (juce::Graphics& g, Rectangle<float> area, float amount, float corner)
{
    if (amount <= 0.0f)
        return;
    // Full hover gives white at alpha 15 of 255.
    roundedFill (g, area, corner, withAlphaFraction (juce::Colours::white, amount * 0.06f));
}

void drawDashedOutline (juce::Graphics& g, Rectangle<float> area, float corner, bool active, float thickness)
{
    juce::Path outline, dashed;
    outline.addRoundedRectangle (area, corner);
    const float dashes[] = { 5.0f, 4.0f };
    // Dashes are 5 long with gaps of 4. The result is the outline of the dashes as a shape,
    // already at the given thickness, so it is filled rather than stroked.
    juce::PathStrokeType (thickness).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (active ? ZuColours::neutral.withAlpha ((juce::uint8) 0xe6) : ZuColours::dim.withAlpha ((juce::uint8) 0x8c));
    g.fillPath (dashed);
}

void drawBadge (juce::Graphics& g, Rectangle<float> area, const juce::String& text, Colour colour)
{
    roundedFill (g, area, 5.0f, colour.withAlpha ((juce::uint8) 0x33));
    roundedOutline (g, reducedBy (area, 0.5f), 5.0f, 1.0f, colour.withAlpha ((juce::uint8) 0xcc));
    g.setFont (ZuFonts::font (12.0f, 700));
    g.setColour (colour.brighter (0.15f));
    g.drawText (text, area, juce::Justification::centred, false);
}

// Draws a track, a coloured segment between marker and value, a thin cap at the value's end, the
// marker line, and the text on top. The text is measured before painting so that the cap can keep
// clear of it.
void drawValueBar (juce::Graphics& g, Rectangle<float> area, const ValueBar& bar)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // Smaller areas are skipped, which also keeps the marker's height of h - 8 from going negative
    // below.
    if (w < 8.0f || h < 8.0f)
        return;

    const auto fill = juce::jlimit (0.0f, 1.0f, bar.fill);
    const auto hover = juce::jlimit (0.0f, 1.0f, bar.hover);
    const auto active = juce::jlimit (0.0f, 1.0f, bar.active);

    auto valueFont = ZuFonts::font (13.0f, 400);
    // Text wider than the bar less 12 pixels drops one size; it is not measured again for a
    // further step.
    if (valueFont.getStringWidthFloat (bar.valueText) > std::max (0.0f, w - 12.0f))
        valueFont = ZuFonts::font (12.0f, 400);
    const Rectangle<float> textBox (x + 4.0f, y, std::max (0.0f, w - 8.0f), std::max (0.0f, h));
    const auto textWidth = bar.valueText.isEmpty() ? 0.0f : valueFont.getStringWidthFloat (bar.valueText);
    // Finds the stretch that the centred text covers. In a bar 100 wide at x 0, text 30 wide
    // covers 34 to 66.
    const auto halfSpan = std::min (textBox.getWidth(), textWidth + 2.0f) / 2.0f;
    const auto spanLeft = textBox.getCentreX() - halfSpan, spanRight = textBox.getCentreX() + halfSpan;

    juce::Path track;
    track.addRoundedRectangle (area, bar.corner);
    g.setColour (withAlphaFraction (juce::Colours::black, 0.38f - 0.08f * hover));
    g.fillPath (track);

    const auto valueEnd = x + w * fill;
    // A negative marker means there is none, and the segment then starts at the left edge. With
    // fill 0.7 and marker 0.5 in a bar 100 wide it runs from 50 to 70; with fill 0.3 it runs from
    // 30 to 50.
    const auto markerEnd = bar.marker < 0.0f ? x : x + w * juce::jlimit (0.0f, 1.0f, bar.marker);
    const auto segmentLeft = std::min (valueEnd, markerEnd), segmentRight = std::max (valueEnd, markerEnd);
    // Moves colours towards the background as active falls, by up to 88% at 0.
    const auto dimmed = [active] (Colour c) { return active < 0.999f ? c.interpolatedWith (ZuColours::background, (1.0f - active) * 0.88f) : c; };
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // Clipping to the track lets the segment be a plain rectangle and still follow the rounded
        // ends.
        g.reduceClipRegion (track);

        if (segmentRight - segmentLeft > 0.5f)
        {
            const auto start = dimmed (ZuColours::panel.interpolatedWith (bar.accent, 0.25f));
            const auto end = dimmed (ZuColours::panel.interpolatedWith (bar.accent, 0.45f).interpolatedWith (juce::Colours::white, hover * 0.05f));
            // The gradient runs from marker to value in either direction, so the stronger colour
            // is at the value's end.
            g.setGradientFill (juce::ColourGradient::horizontal (start, markerEnd, end, valueEnd));
            g.fillRect (Rectangle<float>::leftTopRightBottom (segmentLeft, y, segmentRight, y + h));
        }

        const auto capX = valueEnd >= markerEnd ? segmentRight - 1.5f : segmentLeft;
        // The cap is left out when it would touch the text, allowing 2 pixels on its left and 3.5
        // on its right. With text from 34 to 66, a value at 60 puts the cap at 58.5 and hides it;
        // a value at 70 puts it at 68.5 and shows it.
        const auto capOverlapsText = bar.valueText.isNotEmpty() && capX - 2.0f < spanRight && capX + 1.5f + 3.5f > spanLeft;
        if (segmentRight - segmentLeft > 2.0f && ! capOverlapsText)
        {
            g.setColour (dimmed (bar.accent.interpolatedWith (juce::Colours::white, 0.55f)).withMultipliedAlpha (active * 0.9f));
            g.fillRect (Rectangle<float> (capX, y, 1.5f, h));
        }

        if (bar.marker >= 0.0f)
        {
            g.setColour (withAlphaFraction (juce::Colours::white, active * 0.22f));
            g.fillRect (Rectangle<float> (markerEnd - 0.5f, y + 4.0f, 1.0f, h - 8.0f));
        }
    }

    // Drawn outside the clipped scope so that the track shape does not trim the outline.
    if (hover > 0.001f)
        roundedOutline (g, reducedBy (area, 0.5f), std::max (0.5f, bar.corner - 0.5f), 1.0f,
                        withAlphaFraction (juce::Colours::white, (active * 0.78f + 0.22f) * 0.34f * hover));

    if (bar.valueText.isNotEmpty())
    {
        g.setFont (valueFont);
        // At active 0 the text keeps 13% of its alpha, so an inactive bar can still be read
        // faintly.
        g.setColour (bar.textColour.interpolatedWith (bar.hoverTextColour, hover).withMultipliedAlpha (active * 0.87f + 0.13f));
        g.drawText (bar.valueText, textBox, juce::Justification::centred, false);
    }
}

// Grade 3 has no colour of its own and lies 55% of the way from caution to danger. Values outside
// 1 to 4, including 0 and negatives, get the muted text colour.
Colour gradeColour (int grade)
{
    switch (grade)
    {
        case 1: return ZuColours::good;
        case 2: return ZuColours::caution;
        case 3: return ZuColours::caution.interpolatedWith (ZuColours::danger, 0.55f);
        case 4: return ZuColours::danger;
        default: return ZuColours::textMuted;
    }
}
} // namespace ZuHouseTheme

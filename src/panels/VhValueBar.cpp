/*
 * Tidies a parameter's value text and paints one parameter row as a horizontal bar. The two
 * functions share no state and don't call each other: paintValueBar draws the text it gets, so a
 * caller that wants the short number formats it first. Painting goes from back to front
 * (background, fill, outline, texts), so the texts stay readable on top of the fill.
 */
#include "panels/VhValueBar.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"

#include <cmath>

juce::String formatValueText (const juce::String& text)
{
    // The character filter stops "nan", "inf" and hex text, which strtod would accept as numbers,
    // while "1e-3" passes. "12 dB" leaves here because of its unit.
    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        return text;

    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    // strtod stops at the first character it can't use, so "1-2" ends early and comes back as it
    // was. "1e999" overflows to infinity and comes back unchanged too.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return text;

    if (std::abs (value) < 0.005)
        return "0";

    auto tidy = juce::String (value, 2);
    // Zeros are cut only behind a decimal point, or "100" would shrink to "1". "3.00" becomes "3."
    // and then "3".
    if (tidy.containsChar ('.'))
        tidy = tidy.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return tidy == "-0" ? juce::String ("0") : tidy;
}

void paintValueBar (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& name,
                    const juce::String& valueText, float fraction, juce::Colour colour, float hover)
{
    juce::Path shape;
    shape.addRoundedRectangle (r, 5.0f);

    g.setColour (juce::Colours::black.withAlpha (0.38f - 0.08f * hover));
    g.fillPath (shape);

    const auto valueFont = ZuFonts::font (13.0f, 400);
    const auto nameFont = ZuFonts::font (12.0f, 600);
    const float x0 = r.getX() + 8.0f;
    const float u = std::max (r.getWidth() - 16.0f, 0.0f);
    // The value text is measured first and may take up to 55% of the inner width. A bar 100 px
    // wide has u = 84, so v ends at 46.2 at most; the name gets the rest less a gap of up to 8 px,
    // and n can't go below 0.
    const float v = std::min ({ valueFont.getStringWidthFloat (valueText) + 2.0f, 0.55f * u, u });
    const float xv = x0 + u - v;
    const float n = u - v - std::min (u - v, 8.0f);

    const float xf = r.getX() + r.getWidth() * fraction;
    if (xf - r.getX() > 0.5f)
    {
        juce::Graphics::ScopedSaveState saved (g);
        // The fill is a plain rectangle; the clip gives it the bar's rounded corners.
        g.reduceClipRegion (shape);
        const auto c1 = ZuColours::panel.interpolatedWith (colour, 0.25f);
        const auto c2 = ZuColours::panel.interpolatedWith (colour, 0.45f)
                            .interpolatedWith (juce::Colours::white, 0.05f * hover);
        g.setGradientFill (juce::ColourGradient (c1, r.getX(), 0.0f, c2, xf, 0.0f, false));
        g.fillRect (juce::Rectangle<float> (r.getX(), r.getY(), xf - r.getX(), r.getHeight()));

        const float nameRight = x0 + std::min (nameFont.getStringWidthFloat (name) + 2.0f, n);
        const auto overlaps = [] (float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; };
        // The bright line at the fill's end is left out where it would run through the name or the
        // value.
        const bool crossesText = overlaps (xf - 3.5f, xf + 2.0f, x0, nameRight)
                                 || overlaps (xf - 3.5f, xf + 2.0f, xv, xv + v);
        if (xf - r.getX() > 2.0f && ! crossesText)
        {
            g.setColour (colour.interpolatedWith (juce::Colours::white, 0.55f).withAlpha ((juce::uint8) 0xe6));
            g.fillRect (juce::Rectangle<float> (xf - 1.5f, r.getY(), 1.5f, r.getHeight()));
        }
    }

    if (hover > 0.001f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.34f * hover));
        // Inset by half a pixel, so the 1 px stroke lies inside the bar.
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f, 4.5f, 1.0f);
    }

    g.setColour (ZuColours::text);
    g.setFont (valueFont);
    g.drawText (valueText, juce::Rectangle<float> (xv, r.getY(), v, r.getHeight()), juce::Justification::centredRight, true);
    g.setFont (nameFont);
    g.drawText (name, juce::Rectangle<float> (x0, r.getY(), n, r.getHeight()), juce::Justification::centredLeft, true);
}

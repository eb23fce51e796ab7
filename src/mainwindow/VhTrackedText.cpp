/*
 * Measures letter-spaced text and draws labels squeezed into a given width.
 */
#include "mainwindow/VhTrackedText.h"

float trackedTextWidth (const juce::String& text, float size, float spacing)
{
    const auto font = ZuFonts::font (std::max (size, 12.0f), 700);
    float sum = 0.0f;
    for (auto c : text)
        sum += ZuHouseTheme::glyphAdvance (font, c) + spacing;
    // Spacing counts only between letters, so the last one comes off; for empty text that would go
    // below zero.
    return std::max (sum - spacing, 0.0f);
}

void drawFittedLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, float size, float spacing)
{
    auto weight = 700;
    const auto characters = text.length();
    if (trackedTextWidth (text, size, spacing) > area.getWidth() && characters >= 2)
    {
        const auto tight = trackedTextWidth (text, size, 0.0f);
        // With 6 letters, 90 wide unspaced, in an area of 100, each of the 5 gaps gets 2. The
        // two-letter minimum above keeps the divisor from being zero.
        spacing = std::max ((area.getWidth() - tight) / (float) (characters - 1), 0.0f);
        if (tight > area.getWidth())
            weight = 600;
    }
    g.setFont (ZuFonts::font (std::max (size, 12.0f), weight));
    ZuHouseTheme::drawTrackedText (g, text, area, justification, spacing);
}

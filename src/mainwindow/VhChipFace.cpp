/*
 * Draws one setting chip into a given rectangle. drawChipFace decides whether the chip is faded as
 * a whole, and drawChipContent paints the pill, the caret and the texts, either stacked or side by
 * side. All state comes in through the arguments, and the caller decides the size.
 */
#include "mainwindow/VhChipFace.h"

#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
void drawCaret (juce::Graphics& g, juce::Rectangle<float> slot, juce::Colour colour)
{
    const auto cx = slot.getCentreX(), mid = slot.getCentreY();
    juce::Path caret;
    caret.startNewSubPath (cx - 3.5f, mid - 1.5f);
    caret.lineTo (cx, mid + 2.0f);
    caret.lineTo (cx + 3.5f, mid - 1.5f);
    g.setColour (colour);
    g.strokePath (caret, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawChipContent (juce::Graphics& g, const VhChip& chip, juce::Rectangle<float> area, VhChipLook look)
{
    const auto locked = chip.isLocked();
    // A locked chip does not light up, even while the pointer is over it or its picker is open.
    const auto lit = ! locked && (look.open || look.hovered);
    ZuHouseTheme::drawTogglePill (g, area, 5, lit && look.open ? 1.0f : 0.0f, ZuColours::accent,
                                  lit && look.hovered ? 1.0f : 0.0f);

    auto text = area.reduced (9, 0);
    if (chip.kind == 0)
    {
        // Both cuts are limited to the width that is left, so a very narrow chip yields an empty
        // text area and not a negative one. Caret and gap take 12 + 6 = 18, the caret width that
        // measureChip reserves.
        const auto slotWidth = std::min (12.0f, text.getWidth());
        drawCaret (g, text.withLeft (text.getRight() - slotWidth), lit ? ZuColours::text : ZuColours::dim);
        text.removeFromRight (std::min (slotWidth + 6.0f, text.getWidth()));
    }

    const auto labelColour = locked ? ZuColours::dim.withMultipliedAlpha (0.6f) : (lit ? ZuColours::textMuted : ZuColours::dim);
    const auto valueColour = locked ? ZuColours::dim.withMultipliedAlpha (0.6f) : (lit ? ZuColours::text : ZuColours::highlight);
    const auto value = locked ? chip.lockedText : chip.value;
    const auto labelFont = ZuFonts::font (12, 700);

    if (look.stacked)
    {
        // Chips in two rows may be narrower than their label, which is drawn without shortening;
        // the clip keeps it inside the text area. The saved state comes back on return.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (text.toNearestInt());
        // In a chip 38 high the label runs from 3 to about 18 and the value from there to 35.
        const auto labelBottom = area.getY() + area.getHeight() * 0.48f;
        g.setColour (labelColour);
        g.setFont (labelFont);
        ZuHouseTheme::drawTrackedText (g, chip.label, text.withTop (area.getY() + 3).withBottom (labelBottom),
                                       juce::Justification::centredLeft, 1.0f);
        g.setColour (valueColour);
        g.setFont (ZuFonts::font (13, 400));
        g.drawText (value, text.withTop (labelBottom).withTrimmedBottom (3), juce::Justification::centredLeft, true);
        return;
    }

    g.setColour (labelColour);
    g.setFont (labelFont);
    ZuHouseTheme::drawTrackedText (g, chip.label, text, juce::Justification::centredLeft, 1.0f);
    // The value starts 12 after the label's tracked width, so this must use the same font and
    // spacing of 1.0 as the drawing above.
    const auto labelWidth = (float) ZuHouseTheme::trackedTextWidth (labelFont, chip.label, 1.0f);
    g.setColour (valueColour);
    g.setFont (ZuFonts::font (13, 400));
    // The trim stops at the area's own width; a value too long for the rest ends in an ellipsis.
    g.drawText (value, text.withTrimmedLeft (std::min (labelWidth + 12.0f, text.getWidth())),
                juce::Justification::centredLeft, true);
}
} // namespace

void drawChipFace (juce::Graphics& g, const VhChip& chip, juce::Rectangle<float> area, VhChipLook look)
{
    if (chip.isLocked())
    {
        // The layer fades pill, caret and texts together as one picture, so overlapping parts do
        // not show through each other. Each begin needs its end before the return.
        g.beginTransparencyLayer (0.45f);
        drawChipContent (g, chip, area, look);
        g.endTransparencyLayer();
        return;
    }
    drawChipContent (g, chip, area, look);
}

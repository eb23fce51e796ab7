/*
 * Draws the card in one of two looks, chosen by whether the slot has members. Both start from a
 * body with a drag highlight, then split the inside into a badge column on the left and the
 * remaining width beside it. The loaded look takes its pill positions from the same bounds methods
 * the card publishes, and reads hoverZone to light a pill and swap the status line for a hint.
 * Drawing changes no card or slot state, so whoever changes something visible has to call repaint.
 */
#include "panels/VhSlotCard.h"

#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

namespace
{
/** Draws a text run top-left with an ellipsis from x and moves x past it. */
void drawRun (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, float& x,
              float right, float y, float height)
{
    // Once x reaches the right edge, room is 0 and later runs get no space. The advance is capped
    // at room, so x cannot pass the edge: with 50 left, an 80 wide text is shortened and x moves
    // by 50.
    const float room = std::max (right - x, 0.0f);
    const float width = std::min (font.getStringWidthFloat (text), room);
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (x, y, room, height), juce::Justification::topLeft, true);
    x += width;
}

juce::String hintOf (VhSlotCard::Zone zone)
{
    switch (zone)
    {
        case VhSlotCard::Zone::editor:     return "open the plugin's own window";
        case VhSlotCard::Zone::remove:     return "remove this plugin";
        case VhSlotCard::Zone::visibility: return "show / hide its traces";
        case VhSlotCard::Zone::presets:    return "click the name to step its presets";
        case VhSlotCard::Zone::chain:      return "plugins in series: add, bypass, reorder";
        case VhSlotCard::Zone::type:       return "what the CHECKUP tests it as - click to change";
        case VhSlotCard::Zone::none:       break;
    }
    return {};
}

void drawPillLabel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (ZuFonts::font (12.0f, 700));
    g.drawText (text, area, juce::Justification::centred, false);
}
} // namespace

void VhSlotCard::paint (juce::Graphics& g)
{
    const auto S = slotColour (slot.index);
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> card (2.0f, 2.0f, std::max (w - 4.0f, 0.0f), std::max (h - 4.0f, 0.0f));

    // The glow is drawn first so that the card's body lies over it.
    if (dragOver)
        ZuHouseTheme::drawGlow (g, card, S, 8.0f, 1.0f);

    if (slot.memberCount() == 0)
    {
        ZuHouseTheme::drawWell (g, card, 8.0f);
        juce::Path outline, dashed;
        outline.addRoundedRectangle (juce::Rectangle<float> (5.0f, 5.0f, std::max (w - 10.0f, 0.0f), std::max (h - 10.0f, 0.0f)), 6.0f);
        const float dashes[] = { 4.0f, 4.0f };
        // createDashedStroke turns the outline into a shape of its own, dashes of 4 with gaps of
        // 4, which is why it is filled and not stroked.
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        // The outline has three strengths: the full slot colour during a drag, 0.55 under the
        // mouse and 0.3 at rest.
        g.setColour (dragOver ? S : S.withAlpha (hovered ? 0.55f : 0.3f));
        g.fillPath (dashed);
        paintEmpty (g, S);
        return;
    }

    ZuHouseTheme::drawGradientPanel (g, card, 8.0f, ZuColours::panelLight, ZuColours::panel);
    if (dragOver)
    {
        g.setColour (S.withAlpha ((juce::uint8) 0xcc));
        g.drawRoundedRectangle (2.5f, 2.5f, std::max (w - 5.0f, 0.0f), std::max (h - 5.0f, 0.0f), 8.0f, 1.2f);
    }
    paintLoaded (g, S);
}

void VhSlotCard::paintEmpty (juce::Graphics& g, juce::Colour S)
{
    const float cw = std::max ((float) getWidth() - 24.0f, 0.0f), ch = std::max ((float) getHeight() - 16.0f, 0.0f);
    // The badge column takes up to 24 pixels and centres a 22 pixel badge in it. In a card 56
    // high, ch is 40 and the badge starts at y 17.
    const float E = std::min (cw, 24.0f);
    const juce::Rectangle<float> badge (12.0f + (E - 22.0f) / 2.0f, 8.0f + (ch - 22.0f) / 2.0f, 22.0f, 22.0f);
    drawPillLabel (g, badge, slotLetter (slot.index), ZuColours::dim);

    const float tx = 12.0f + E + std::min (cw - E, 8.0f);
    const float d = cw - E - std::min (cw - E, 8.0f);
    const auto colour = dragOver ? S : ZuColours::dim.interpolatedWith (S, hovered ? 0.55f : 0.25f);
    const juce::String label ("DROP A PLUGIN");
    const auto font = ZuFonts::font (12.0f, 700);
    // The cross and the label are centred as one group. 21 is the 11 wide cross plus the 10 gap,
    // and 2 per character leaves room for the letter spacing, 26 for these 13 characters. The
    // group is cut to the column width d when the card is narrow.
    const float bw = std::min (2.0f * (float) label.length() + font.getStringWidthFloat (label) + 21.0f, d);
    const float bx = tx + (d - bw) / 2.0f;

    const float s = std::min (bw, 11.0f);
    const float px = bx + (s - 11.0f) / 2.0f, py = 8.0f + (ch - 11.0f) / 2.0f;
    g.setColour (colour);
    g.drawLine (px + 5.5f, py, px + 5.5f, py + 11.0f, 1.6f);
    g.drawLine (px, py + 5.5f, px + 11.0f, py + 5.5f, 1.6f);

    // The gap gives way before the label's width would turn negative, as it can take no more than
    // what the cross left over.
    const float gp = std::min (bw - s, 10.0f);
    g.setFont (font);
    ZuHouseTheme::drawTrackedText (g, label, juce::Rectangle<float> (bx + s + gp, 8.0f, bw - s - gp, ch),
                                   juce::Justification::centredLeft, 1.6f);
}

void VhSlotCard::paintLoaded (juce::Graphics& g, juce::Colour S)
{
    const float cw = std::max ((float) getWidth() - 24.0f, 0.0f), ch = std::max ((float) getHeight() - 16.0f, 0.0f);
    const float E = std::min (cw, 24.0f);
    const juce::Rectangle<float> badge (12.0f + (E - 22.0f) / 2.0f, 8.0f + (ch - 22.0f) / 2.0f, 22.0f, 22.0f);
    g.setColour (S.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle (badge, 6.0f);
    g.setColour (S.withAlpha ((juce::uint8) 0xd9));
    g.drawRoundedRectangle (badge.getX() + 0.5f, badge.getY() + 0.5f, 21.0f, 21.0f, 6.0f, 1.0f);
    drawPillLabel (g, badge, slotLetter (slot.index), S);

    // The text column starts after the badge column and a gap of 8, both of which shrink on a very
    // narrow card so that d does not fall below 0.
    const float tx = 12.0f + E + std::min (cw - E, 8.0f);
    const float d = cw - E - std::min (cw - E, 8.0f);
    const auto chip = typeChipBounds();
    const bool hasChip = chip.getWidth() > 0.0f && chip.getHeight() > 0.0f;
    // The name gives up 290 pixels on the right when there is a type chip and 188 when there is
    // none. A card 600 wide has d = 544, which leaves 254 or 356 for the name.
    const float nw = std::max (d - (hasChip ? 290.0f : 188.0f), 0.0f);
    const float nh = std::min (ch, 0.55f * ch);

    // The wash is drawn before the name so that the text stays on top of it.
    if (hoverZone == Zone::presets)
    {
        const auto p = presetsBounds();
        ZuHouseTheme::drawHoverWash (g, { p.getX() - 4.0f, p.getY() - 1.0f, std::max (p.getWidth() + 8.0f, 0.0f),
                                          std::max (p.getHeight() * 0.55f, 0.0f) + 2.0f },
                                     1.0f, 4.0f);
    }

    const bool shown = slot.isVisible();
    g.setColour (shown ? ZuColours::text : ZuColours::dim);
    g.setFont (ZuFonts::font (13.5f, 600));
    g.drawText (slot.getDisplayName(), juce::Rectangle<float> (tx, 8.0f, nw, nh), juce::Justification::bottomLeft, true);

    // The status line begins 2 pixels below the name. With ch = 40 the name takes 22 from y 8, and
    // this line runs from y 32 for 16.
    const juce::Rectangle<float> line (tx, nh + 10.0f, nw, std::max (ch - nh - 2.0f, 0.0f));
    // A hovered zone's hint replaces the format and latency, as both use the same line.
    if (hoverZone != Zone::none)
    {
        g.setColour (ZuColours::textMuted);
        g.setFont (ZuFonts::font (12.0f, 500));
        g.drawText (hintOf (hoverZone), line, juce::Justification::topLeft, true);
    }
    else
    {
        const auto format = slot.getFormatName() == "AudioUnit" ? juce::String ("AU") : slot.getFormatName();
        // The three runs share x, each starting where the one before ended, so fonts and colours
        // can change within a line such as "AU  -  64 smp latency".
        float x = line.getX();
        drawRun (g, format + "  -  ", ZuFonts::font (12.0f, 500), ZuColours::dim, x, line.getRight(), line.getY(), line.getHeight());
        drawRun (g, juce::String (slot.getLatencySamples()) + " smp", ZuFonts::font (13.0f, 400), ZuColours::highlight, x,
                 line.getRight(), line.getY(), line.getHeight());
        drawRun (g, juce::String (" latency") + (shown ? "" : "  -  hidden"), ZuFonts::font (12.0f, 500), ZuColours::dim, x,
                 line.getRight(), line.getY(), line.getHeight());
    }

    if (hasChip)
    {
        const bool forced = forcedGeneralReason().isNotEmpty();
        // A slot forced to General shows type 0 without asking typeGetter. Otherwise the getter is
        // called unchecked, so it must be set whenever the chip has an area; calling an empty
        // std::function throws.
        const int type = forced ? 0 : typeGetter();
        const bool on = ! forced && type != 0;
        if (forced)
            g.beginTransparencyLayer (0.45f);
        ZuHouseTheme::drawTogglePill (g, chip, 12.0f, on ? 1.0f : 0.0f, S, ! forced && hoverZone == Zone::type ? 1.0f : 0.0f);
        if (forced)
            g.endTransparencyLayer();
        // The label is drawn after the transparency layer has ended, so it needs its own dimming:
        // an alpha of 255 becomes 153.
        const auto dimmed = ZuColours::dim.withAlpha ((juce::uint8) std::min (255, (int) ((float) ZuColours::dim.getAlpha() * 0.6f)));
        g.setColour (on ? S : forced ? dimmed : ZuColours::textMuted);
        g.setFont (ZuFonts::font (12.0f, 700));
        g.drawFittedText (kindBadgeText (type), chip.toNearestInt(), juce::Justification::centred, 1, 0.85f);
    }

    const int members = slot.memberCount();
    const auto chain = chainButtonBounds();
    ZuHouseTheme::drawTogglePill (g, chain, 12.0f, members >= 2 ? 1.0f : 0.0f, S, hoverZone == Zone::chain ? 1.0f : 0.0f);
    // A single plug-in is not counted as a chain: the pill stays unlit and reads "CHAIN +", and
    // from two members on it lights up and shows the number.
    drawPillLabel (g, chain, members < 2 ? juce::String ("CHAIN +") : "CHAIN " + juce::String (members),
                   members >= 2 ? S : ZuColours::textMuted);

    const auto eye = visibilityButtonBounds();
    ZuHouseTheme::drawTogglePill (g, eye, 12.0f, shown ? 1.0f : 0.0f, S, hoverZone == Zone::visibility ? 1.0f : 0.0f);
    g.setColour (shown ? S : ZuColours::dim);
    // Outline, pupil and slash share the centre (16, 12) within the pill, so they have to be moved
    // together.
    g.drawEllipse (eye.getX() + 9.0f, eye.getY() + 7.5f, 14.0f, 9.0f, 1.2f);
    g.fillEllipse (eye.getX() + 14.0f, eye.getY() + 10.0f, 4.0f, 4.0f);
    if (! shown)
        g.drawLine (eye.getX() + 8.0f, eye.getY() + 18.0f, eye.getX() + 24.0f, eye.getY() + 6.0f, 1.4f);

    const auto open = editorButtonBounds();
    // Only the first member's window lights OPEN; the windows of later chain members do not show
    // here.
    const bool editorOpen = slot.isMemberEditorOpen (0);
    ZuHouseTheme::drawTogglePill (g, open, 12.0f, editorOpen ? 1.0f : 0.0f, S, hoverZone == Zone::editor ? 1.0f : 0.0f);
    drawPillLabel (g, open, "OPEN", editorOpen ? S : ZuColours::textMuted);

    const auto cross = removeButtonBounds();
    const bool crossHovered = hoverZone == Zone::remove;
    // The cross has no on state, so its pill is drawn with 0 and reacts to hovering alone, in the
    // danger colour instead of the slot's.
    ZuHouseTheme::drawTogglePill (g, cross, 12.0f, 0.0f, ZuColours::danger, crossHovered ? 1.0f : 0.0f);
    g.setColour (crossHovered ? ZuColours::danger : ZuColours::dim);
    g.drawLine (cross.getX() + 8.0f, cross.getY() + 8.0f, cross.getX() + 16.0f, cross.getY() + 16.0f, 1.5f);
    g.drawLine (cross.getX() + 8.0f, cross.getY() + 16.0f, cross.getX() + 16.0f, cross.getY() + 8.0f, 1.5f);
}
